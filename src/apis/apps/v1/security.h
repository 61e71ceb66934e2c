// The accounts and certificates of a component.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lib/data/record.h"

namespace quarx::apps::v1 {

struct PasswordConfig {
  int32_t length = 0;
  int32_t numDigits = 0;
  int32_t numSymbols = 0;
  std::string symbolCharacters;
  std::string letterCase;
  std::string seed;

  static data::FieldTable Fields();
};

struct SystemAccountStatement {
  std::string create;
  std::string delete_;
  std::string update;

  static data::FieldTable Fields();
};

struct SystemAccount {
  std::string name;
  bool initAccount = false;
  std::optional<SystemAccountStatement> statement;
  PasswordConfig passwordGenerationPolicy;

  static data::FieldTable Fields();
};

struct ProvisionSecretRef {
  std::string name;
  std::string namespace_;
  std::string password;

  static data::FieldTable Fields();
};

// A cluster's settings for the account of that name in the component's definition.
struct ComponentSystemAccount {
  std::string name;
  std::optional<bool> disabled;
  std::optional<PasswordConfig> passwordConfig;
  std::optional<ProvisionSecretRef> secretRef;

  static data::FieldTable Fields();
};

// Where the TLS files are mounted.
struct TLS {
  std::string volumeName;
  std::string mountPath;
  std::optional<int32_t> defaultMode;
  std::optional<std::string> caFile;
  std::optional<std::string> certFile;
  std::optional<std::string> keyFile;

  static data::FieldTable Fields();
};

// A secret, and the keys in it that hold the certificates.
struct TLSSecretRef {
  std::string namespace_;
  std::string name;
  std::string ca;
  std::string cert;
  std::string key;

  static data::FieldTable Fields();
};

struct Issuer {
  std::string name;
  std::optional<TLSSecretRef> secretRef;

  static data::FieldTable Fields();
};

struct TLSConfig {
  bool enable = false;
  std::optional<Issuer> issuer;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1
