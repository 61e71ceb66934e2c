/*
 * Makes a new certificate authority and uses it to sign one certificate for a server and one for a
 * client. Issue builds and signs an identity, and Pem runs an OpenSSL writer against memory to get
 * text. The authority has to come first, because the others take its name as issuer and are signed
 * with its key.
 */
#include "tests/support/server/certificates.h"

#include <memory>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "lib/base/error.h"

namespace quarx {
namespace {

constexpr long kDay = 24L * 60 * 60;

// `value` is written in OpenSSL's configuration syntax, where a leading "critical," marks the
// extension as critical.
struct Extension {
  int id;
  const char* value;
};

struct Identity {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_EC_gen("P-256"), EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> certificate{X509_new(), X509_free};
};

// Without an issuer the identity signs itself.
Identity Issue(const char* name, long serial, std::initializer_list<Extension> extensions,
               const Identity* issuer = nullptr) {
  Identity identity;
  // For a self-signed identity this refers to the identity being built, so its fields count as the
  // signer's as soon as they are set.
  const Identity& signer = issuer != nullptr ? *issuer : identity;
  X509* certificate = identity.certificate.get();
  X509_set_version(certificate, X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
  // Starting a day back lets a peer whose clock is somewhat behind accept the certificate.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -kDay);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 365 * kDay);
  X509_set_pubkey(certificate, identity.key.get());
  X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
  // Must follow the subject name: a self-signed certificate would otherwise copy a name that is
  // still empty.
  X509_set_issuer_name(certificate, X509_get_subject_name(signer.certificate.get()));
  for (const auto& [id, value] : extensions) {
    // There is no context, so only values that need nothing from the issuer's or subject's
    // certificate work here.
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, nullptr, id, value);
    X509_add_ext(certificate, extension, -1);
    // X509_add_ext adds a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
  }
  // Comes last, as the signature covers all the fields set above.
  if (X509_sign(certificate, signer.key.get(), EVP_sha256()) == 0) {
    throw Error("cannot sign the certificate of {}", name);
  }
  return identity;
}

template <class Writer>
std::string Pem(Writer write) {
  const std::unique_ptr<BIO, decltype(&BIO_free)> memory(BIO_new(BIO_s_mem()), BIO_free);
  write(memory.get());
  char* bytes = nullptr;
  // `bytes` points into the BIO's own buffer. The string copies it before `memory` is freed.
  const long size = BIO_get_mem_data(memory.get(), &bytes);
  return {bytes, static_cast<size_t>(size)};
}

std::string CertificatePem(const Identity& identity) {
  return Pem([&](BIO* out) { PEM_write_bio_X509(out, identity.certificate.get()); });
}

std::string KeyPem(const Identity& identity) {
  return Pem([&](BIO* out) {
    PEM_write_bio_PrivateKey(out, identity.key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
}

}  // namespace

Certificates MakeCertificates() {
  const Identity authority =
      Issue("test authority", 1,
            {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign"}});
  const Identity server =
      Issue("test server", 2,
            {{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost,DNS:kubernetes.default.svc"},
             {NID_ext_key_usage, "serverAuth"}},
            &authority);
  const Identity client = Issue("test", 3, {{NID_ext_key_usage, "clientAuth"}}, &authority);
  // The order is that of the fields of Certificates. The authority's key is not handed out.
  return {CertificatePem(authority), CertificatePem(server), KeyPem(server), CertificatePem(client),
          KeyPem(client)};
}

}  // namespace quarx
