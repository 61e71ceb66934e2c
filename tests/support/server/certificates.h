#pragma once

#include <string>

namespace quarx {

// A certificate authority and what it has signed, all as PEM.
struct Certificates {
  std::string authority;
  // Valid for 127.0.0.1, localhost and kubernetes.default.svc.
  std::string server_certificate;
  std::string server_key;
  std::string client_certificate;
  std::string client_key;
};

// Every call makes a new authority.
Certificates MakeCertificates();

}  // namespace quarx
