// Results that differ on every run, checked by using them.
#include <crypt.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "lib/tmpl/functions/openssl.h"
#include "lib/tmpl/template.h"
#include "tests/support/matchers.h"

namespace quarx::tmpl {
namespace {

std::string Fill(const std::string& text) {
  return Template("t", text, {.library = Library::kCommon}).Execute(nullptr);
}

Owned<X509, X509_free> ReadCertificate(const std::string& pem) {
  const Owned<BIO, BIO_free> in(BIO_new_mem_buf(pem.c_str(), -1));
  return Owned<X509, X509_free>(PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr));
}

bool Trusts(X509* authority, X509* server) {
  const Owned<X509_STORE, X509_STORE_free> store(X509_STORE_new());
  const Owned<X509_STORE_CTX, X509_STORE_CTX_free> context(X509_STORE_CTX_new());
  X509_STORE_add_cert(store.get(), authority);
  X509_STORE_CTX_init(context.get(), store.get(), server, nullptr);
  X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_SSL_SERVER);
  return X509_verify_cert(context.get()) == 1;
}

TEST(Certificates, AServerCertificateVerifiesAgainstItsAuthority) {
  const Strings pems = Split(Fill(R"(
      {{- $made := genCAWithKey "ca" 2 (genPrivateKey "ed25519") }}
      {{- $ca := buildCustomCert (b64enc $made.Cert) (b64enc $made.Key) }}
      {{- $key := genPrivateKey "ecdsa" }}
      {{- $ca.Cert }}|
      {{- (genSignedCert (repeat 70 "a") (list "10.0.0.1") (list "db.prod.svc") 1 $ca).Cert }}|
      {{- (genSignedCertWithKey "b" nil nil 1 $ca $key).Cert }}|
      {{- (genSelfSignedCertWithKey "c" nil nil 1 $key).Cert }}|
      {{- (genSelfSignedCert "d" nil nil 1).Cert }})"),
                             "|");
  const auto authority = ReadCertificate(pems[0]);
  const auto server = ReadCertificate(pems[1]);
  EXPECT_TRUE(Trusts(authority.get(), server.get()));
  EXPECT_EQ(X509_check_host(server.get(), "db.prod.svc", 0, 0, nullptr), 1);
  EXPECT_EQ(X509_check_ip_asc(server.get(), "10.0.0.1", 0), 1);
  EXPECT_EQ(X509_check_ca(server.get()), 0);
  EXPECT_TRUE(Trusts(authority.get(), ReadCertificate(pems[2]).get()));
  for (const std::string& pem : {pems[3], pems[4]}) {
    const auto self_signed = ReadCertificate(pem);
    EXPECT_EQ(X509_self_signed(self_signed.get(), 1), 1);
    EXPECT_FALSE(Trusts(authority.get(), self_signed.get()));
  }
}

TEST(Certificates, BadInputIsAnError) {
  EXPECT_THAT(ErrorOf([] { Fill(R"({{ genCAWithKey "a" 1 "no key" }})"); }),
              HasSubstr("error parsing private key"));
  EXPECT_THAT(
      ErrorOf([] { Fill(R"({{ genSelfSignedCertWithKey "a" (list "x") nil 1 (genPrivateKey "ecdsa") }})"); }),
      HasSubstr("error parsing ip: x"));
}

TEST(Passwords, HtpasswdHoldsAHashOfThePassword) {
  const std::string hash(TrimPrefix(Fill(R"({{ htpasswd "user" "secret" }})"), "user:"));
  EXPECT_EQ(crypt("secret", hash.c_str()), hash);
}

}  // namespace
}  // namespace quarx::tmpl
