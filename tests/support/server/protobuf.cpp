/*
 * Decodes just enough of protobuf to turn a Secret or ConfigMap into the object that its JSON form
 * would give. Message splits bytes into fields by number, and DecodeProtobuf descends from the
 * envelope to the object, its metadata and its data. All texts are views into the caller's body,
 * which must therefore outlive them, while the temporary messages on the way need not.
 */
#include "tests/support/server/protobuf.h"

#include "lib/base/encoding.h"
#include "lib/base/error.h"

namespace quarx::apiserver {
namespace {

// The texts and nested messages of one message, by field number.
class Message {
 public:
  // A tag is the field number times 8 plus the wire type: 18 means field 2, length-delimited.
  explicit Message(std::string_view bytes) {
    constexpr uint64_t kLengthDelimited = 2;
    while (!bytes.empty()) {
      const uint64_t tag = TakeVarint(bytes);
      // Either a length or, as these kinds have no fixed-width fields, an integer that is of no interest.
      const uint64_t size = TakeVarint(bytes);
      if (tag % 8 != kLengthDelimited) continue;
      // Checked first because substr would quietly return a shorter piece.
      if (size > bytes.size()) throw Error("a protobuf field is cut short");
      fields_[tag / 8].push_back(bytes.substr(0, size));
      bytes.remove_prefix(size);
    }
  }

  // The last occurrence wins, as protobuf prescribes for single fields. An absent field reads as
  // empty, so Nested then gives a message without fields.
  std::string_view Text(uint64_t number) const {
    const auto found = fields_.find(number);
    return found == fields_.end() ? "" : found->second.back();
  }

  Message Nested(uint64_t number) const { return Message(Text(number)); }

  // Protobuf writes a map as repeated messages with the key in field 1 and the value in field 2. A
  // later entry replaces an earlier one with the same key.
  StringMap Entries(uint64_t number) const {
    StringMap entries;
    const auto found = fields_.find(number);
    if (found == fields_.end()) return entries;
    for (const std::string_view bytes : found->second) {
      const Message entry(bytes);
      entries[std::string(entry.Text(1))] = entry.Text(2);
    }
    return entries;
  }

 private:
  // Takes seven bits from each byte, lowest first, and moves the caller's view past them: ac 02 is
  // 44 + 2 * 128 = 300. Ten bytes without an end, or bytes that run out, are an error.
  static uint64_t TakeVarint(std::string_view& bytes) {
    uint64_t number = 0;
    for (int shift = 0; shift < 64 && !bytes.empty(); shift += 7) {
      const auto byte = static_cast<unsigned char>(bytes.front());
      bytes.remove_prefix(1);
      number |= uint64_t{byte & 0x7fU} << shift;
      if (byte < 0x80) return number;
    }
    throw Error("a protobuf number is malformed");
  }

  std::map<uint64_t, std::vector<std::string_view>> fields_;
};

// Absent fields appear as empty texts or objects and not as missing keys.
Object DecodeMetadata(const Message& metadata) {
  return {{"name", metadata.Text(1)},
          {"generateName", metadata.Text(2)},
          {"namespace", metadata.Text(3)},
          {"resourceVersion", metadata.Text(6)},
          {"labels", data::ToObject(metadata.Entries(11))},
          {"annotations", data::ToObject(metadata.Entries(12))}};
}

}  // namespace

Value DecodeProtobuf(std::string_view body) {
  const Message envelope(TrimPrefix(body, kProtobufMagic));
  const std::string_view kind = envelope.Nested(1).Text(2);
  // The field numbers below hold for these two kinds only.
  if (kind != "Secret" && kind != "ConfigMap") throw Error("cannot read a {} in protobuf", kind);

  const Message message = envelope.Nested(2);
  Object object{{"kind", kind}, {"apiVersion", "v1"}, {"metadata", DecodeMetadata(message.Nested(1))}};
  StringMap entries = message.Entries(2);
  if (kind == "Secret") {
    object["type"] = message.Text(3);
    // Protobuf carries the raw bytes of a Secret, but its JSON form has them in Base64.
    for (auto& [key, bytes] : entries) bytes = Base64Encode(bytes);
  }
  object["data"] = data::ToObject(entries);
  return object;
}

}  // namespace quarx::apiserver
