// Private keys and X.509 certificates, as PEM texts.
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "lib/base/encoding.h"
#include "lib/tmpl/convert.h"
#include "lib/tmpl/functions/library.h"
#include "lib/tmpl/functions/openssl.h"

namespace quarx::tmpl {
namespace {

using Key = Owned<EVP_PKEY, EVP_PKEY_free>;
using Certificate = Owned<X509, X509_free>;
using Buffer = Owned<BIO, BIO_free>;

// Marks the pairs made here. ReadIssuer goes by this type, so a map that merely has the entries
// Cert and Key isn't accepted as an issuer.
constexpr Type kCertificateWithKey{"sprig.certificate"};
constexpr size_t kCertificateKeyBits = 2048;
constexpr size_t kLoneKeyBits = 4096;

// Templates read the members under these names, and ReadIssuer looks them up by the same ones.
Datum Pair(std::string certificate, std::string key) {
  return {Struct{{{"Cert", std::move(certificate)}, {"Key", std::move(key)}}}, kCertificateWithKey};
}

// The BIO reads straight from `text` without copying it, so the text must outlive the result.
Buffer Reading(std::string_view text) {
  return Buffer(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

// `write` gets the BIO and returns a positive number on success, as OpenSSL's PEM writers do.
template <class Write>
std::string Written(Write write) {
  const Buffer buffer(BIO_new(BIO_s_mem()));
  Require(write(buffer.get()) > 0, "pem-encoding");
  char* data = nullptr;
  const auto size = BIO_get_mem_data(buffer.get(), &data);
  // The data still belongs to the BIO, so it is copied into the string before `buffer` is freed.
  return {data, static_cast<size_t>(size)};
}

// Takes ownership of `key`. Null, which OpenSSL's generators return on failure, becomes an error.
Key Generated(EVP_PKEY* key) {
  Require(key != nullptr, "generating a private key");
  return Key(key);
}

// `bits` has to be a size_t: EVP_PKEY_Q_keygen takes it as a variadic argument and reads that type
// for RSA, so nothing would convert an int.
Key NewRsaKey(size_t bits = kCertificateKeyBits) {
  return Generated(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", bits));
}

// DSA needs two stages: first the domain parameters are generated, then a key pair from them.
Key NewDsaKey() {
  using Context = Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;
  constexpr int kSubgroupBits = 256;
  const Context setup(EVP_PKEY_CTX_new_from_name(nullptr, "DSA", nullptr));
  EVP_PKEY* made = nullptr;
  Require(EVP_PKEY_paramgen_init(setup.get()) > 0 &&
              EVP_PKEY_CTX_set_dsa_paramgen_bits(setup.get(), kCertificateKeyBits) > 0 &&
              EVP_PKEY_CTX_set_dsa_paramgen_q_bits(setup.get(), kSubgroupBits) > 0 &&
              EVP_PKEY_paramgen(setup.get(), &made) > 0,
          "generating dsa params");
  // Setting `made` back to null matters. If key generation then fails, Generated sees null and
  // throws, instead of taking ownership of the parameters a second time.
  const Key parameters(std::exchange(made, nullptr));
  const Context generation(EVP_PKEY_CTX_new(parameters.get(), nullptr));
  if (EVP_PKEY_keygen_init(generation.get()) > 0) EVP_PKEY_keygen(generation.get(), &made);
  return Generated(made);
}

Key ReadKey(std::string_view pem) {
  // Without a password of our own, OpenSSL would ask the terminal for that of an encrypted key.
  char no_password[] = "";
  // With no callback given, OpenSSL takes the last argument as the password itself.
  Key key(PEM_read_bio_PrivateKey(Reading(pem).get(), nullptr, nullptr, no_password));
  Require(key != nullptr, "parsing private key");
  return key;
}

Certificate ReadCertificate(std::string_view pem) {
  char no_password[] = "";
  Certificate certificate(PEM_read_bio_X509(Reading(pem).get(), nullptr, nullptr, no_password));
  Require(certificate != nullptr, "parsing certificate");
  return certificate;
}

bool IsEdwards(const Key& key) { return EVP_PKEY_get_base_id(key.get()) == EVP_PKEY_ED25519; }

std::string KeyPem(const Key& key) {
  // Ed25519 has no traditional encoding, so its key is written as PKCS #8. Other keys get the form
  // named after their type, such as "RSA PRIVATE KEY".
  const auto write = IsEdwards(key) ? PEM_write_bio_PrivateKey : PEM_write_bio_PrivateKey_traditional;
  return Written([&](BIO* out) { return write(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
}

std::string GeneratePrivateKey(Text type) {
  if (type.empty() || type == "rsa") return KeyPem(NewRsaKey(kLoneKeyBits));
  if (type == "dsa") return KeyPem(NewDsaKey());
  if (type == "ecdsa") return KeyPem(Generated(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")));
  if (type == "ed25519") return KeyPem(Generated(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")));
  // An unknown type doesn't stop the template; this text stands where the key would be.
  return "Unknown type " + type;
}

// Decides in AddExtensions whether the certificate may sign others.
enum class Role { kAuthority, kLeaf };

struct Request {
  Role role;
  std::string common_name;
  // Each is a list of texts, or nil.
  Datum addresses;
  Datum host_names;
  // Counted from the moment of issue. Issue refuses a number that doesn't fit an int.
  int64_t days;
};

// Left empty, both members tell Issue to let the certificate sign itself.
struct Issuer {
  Certificate certificate;
  Key key;
};

Issuer ReadIssuer(Any pair) {
  if (!pair.has_type(kCertificateWithKey)) {
    throw Error("wrong type for value; expected {}; got {}", kCertificateWithKey.name, pair.TypeName());
  }
  // The results of Find are used without a null check, because Pair gives each value of this type
  // both members. Their texts are parsed anew for each certificate issued.
  return {ReadCertificate(pair.members().Find("Cert")->text()), ReadKey(pair.members().Find("Key")->text())};
}

// `type` is GEN_DNS or GEN_IPADD and decides how each text is parsed. Nil adds no names; a value
// that is neither nil nor a list is an error.
void AddNames(GENERAL_NAMES* names, int type, Any list) {
  if (!list.is_nothing() && !list.is(Kind::kList)) {
    throw Error("wrong type for value; expected {}; got {}", kAnyList.name, list.TypeName());
  }
  for (const std::string& text : ToTexts(list)) {
    GENERAL_NAME* name = a2i_GENERAL_NAME(nullptr, nullptr, nullptr, type, text.c_str(), 0);
    Require(name != nullptr,
            fmt::format("parsing {}: {}", type == GEN_IPADD ? "ip" : "alternate dns name", text));
    // The stack now owns the name and frees it along with the rest.
    sk_GENERAL_NAME_push(names, name);
  }
}

void AddExtensions(X509* certificate, X509* issuer, const Request& request) {
  X509V3_CTX context{};
  // The context lets "hash" find the subject's public key and "keyid" the issuer's key identifier.
  // The certificate must therefore have its public key before this function is called.
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  const auto add = [&](int id, const char* value) {
    const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(
        X509V3_EXT_conf_nid(nullptr, &context, id, value));
    Require(extension != nullptr && X509_add_ext(certificate, extension.get(), -1) > 0,
            "creating certificate");
  };
  const bool authority = request.role == Role::kAuthority;
  add(NID_key_usage, authority ? "critical,digitalSignature,keyEncipherment,keyCertSign"
                               : "critical,digitalSignature,keyEncipherment");
  add(NID_ext_key_usage, "serverAuth,clientAuth");
  add(NID_basic_constraints, authority ? "critical,CA:TRUE" : "critical,CA:FALSE");
  if (authority) add(NID_subject_key_identifier, "hash");
  // "keyid" copies the issuer's subject key identifier, so it is added only if there is one. A
  // self-signed certificate does without.
  if (issuer != certificate && X509_get0_subject_key_id(issuer) != nullptr) {
    add(NID_authority_key_identifier, "keyid");
  }

  const Owned<GENERAL_NAMES, GENERAL_NAMES_free> names(GENERAL_NAMES_new());
  AddNames(names.get(), GEN_DNS, request.host_names);
  AddNames(names.get(), GEN_IPADD, request.addresses);
  // Without names the extension is left out altogether, as an empty list would not be valid.
  if (sk_GENERAL_NAME_num(names.get()) == 0) return;
  // The extension is critical when there is no common name, since X.509 then has only these names
  // to identify the subject. It is stored as an encoded copy, so `names` can be freed here.
  Require(X509_add1_ext_i2d(certificate, NID_subject_alt_name, names.get(),
                            request.common_name.empty() ? 1 : 0, 0) > 0,
          "creating certificate");
}

// Without an issuer, the certificate signs itself.
Datum Issue(const Request& request, const Key& key, const Issuer& issuer = {}) {
  constexpr int kSerialSize = 16;
  const Certificate owned(X509_new());
  X509* certificate = owned.get();
  // The parent provides the issuer name and key identifier, the signer the signature. Without an
  // issuer, they are the certificate itself and its own key.
  X509* parent = issuer.certificate ? issuer.certificate.get() : certificate;
  const Key& signer = issuer.key ? issuer.key : key;
  // A random serial of 128 bits makes it very unlikely that an issuer gives out the same one
  // twice, and no count has to be kept.
  const Owned<BIGNUM, BN_free> serial(BN_bin2bn(BytesOf(RandomBytes(kSerialSize)), kSerialSize, nullptr));
  const std::string& name = request.common_name;
  // Given as V_ASN1_UTF8STRING, the name may be longer than 64 characters, as those of services often are.
  Require(std::in_range<int>(request.days) && X509_set_version(certificate, X509_VERSION_3) > 0 &&
              BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)) != nullptr &&
              (name.empty() || X509_NAME_add_entry_by_NID(X509_get_subject_name(certificate), NID_commonName,
                                                          V_ASN1_UTF8STRING, BytesOf(name),
                                                          static_cast<int>(name.size()), -1, 0) > 0) &&
              X509_set_issuer_name(certificate, X509_get_subject_name(parent)) > 0 &&
              X509_time_adj_ex(X509_getm_notBefore(certificate), 0, 0, nullptr) != nullptr &&
              X509_time_adj_ex(X509_getm_notAfter(certificate), static_cast<int>(request.days), 0, nullptr) !=
                  nullptr &&
              X509_set_pubkey(certificate, key.get()) > 0,
          "creating certificate");
  // Comes after the subject and public key are set, which the extensions draw on, and before the
  // signature, which covers the extensions.
  AddExtensions(certificate, parent, request);
  // Ed25519 does its own hashing, and OpenSSL demands a null digest for it.
  Require(X509_sign(certificate, signer.get(), IsEdwards(signer) ? nullptr : EVP_sha256()) > 0,
          "signing certificate");
  // The key returned is the certificate's own, never the issuer's.
  return Pair(Written([&](BIO* out) { return PEM_write_bio_X509(out, certificate); }), KeyPem(key));
}

Datum BuildCustom(Text encoded_certificate, Text encoded_key) {
  std::string certificate = Base64Decode(encoded_certificate);
  std::string key = Base64Decode(encoded_key);
  // Both are parsed only to throw on text that can't be read. The decoded texts go on as given, so
  // whatever follows the first certificate is kept.
  ReadCertificate(certificate);
  ReadKey(key);
  return Pair(std::move(certificate), std::move(key));
}

}  // namespace

void AddCertificateFunctions(Functions& functions) {
  functions.Add("genPrivateKey", GeneratePrivateKey);
  functions.Add("buildCustomCert", BuildCustom);
  // An authority gets no alternative names and signs itself. The functions ending in WithKey
  // differ from the others only in reading the key from a PEM text instead of generating one.
  functions.Add("genCA", [](Text name, int64_t days) {
    return Issue({Role::kAuthority, name, {}, {}, days}, NewRsaKey());
  });
  functions.Add("genCAWithKey", [](Text name, int64_t days, Text key) {
    return Issue({Role::kAuthority, name, {}, {}, days}, ReadKey(key));
  });
  functions.Add("genSelfSignedCert", [](Text name, Any addresses, Any hosts, int64_t days) {
    return Issue({Role::kLeaf, name, addresses, hosts, days}, NewRsaKey());
  });
  functions.Add("genSelfSignedCertWithKey", [](Text name, Any addresses, Any hosts, int64_t days, Text key) {
    return Issue({Role::kLeaf, name, addresses, hosts, days}, ReadKey(key));
  });
  // The issuer is a pair such as genCA or buildCustomCert returns. Its key signs, while the new
  // certificate gets a key of its own.
  functions.Add("genSignedCert", [](Text name, Any addresses, Any hosts, int64_t days, Any issuer) {
    return Issue({Role::kLeaf, name, addresses, hosts, days}, NewRsaKey(), ReadIssuer(issuer));
  });
  functions.Add("genSignedCertWithKey",
                [](Text name, Any addresses, Any hosts, int64_t days, Any issuer, Text key) {
                  return Issue({Role::kLeaf, name, addresses, hosts, days}, ReadKey(key), ReadIssuer(issuer));
                });
}

}  // namespace quarx::tmpl
