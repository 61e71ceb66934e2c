// Prints objects as kubectl's --output does, byte for byte. Tables are in server_table.h.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "lib/base/error.h"
#include "lib/data/value.h"

namespace quarx::kube {

// What --output and its companion flags say.
struct PrintFlags {
  // One of OutputFormats(), those with a template optionally followed by "=" and it. Empty is the name form.
  std::string output;
  std::string template_;
  bool allow_missing_template_keys = true;
  // Whether JSON and YAML keep metadata.managedFields.
  bool show_managed_fields = false;
};

Strings OutputFormats();

Error NoCompatiblePrinterError(std::string_view format, Strings allowed);

class ObjectPrinter {
 public:
  // Throws on an unknown format, and on a template that is missing or malformed.
  explicit ObjectPrinter(const PrintFlags& flags);

  // Without an output format the line is "kind.group/name <operation>". YAML documents after the first are
  // preceded by "---".
  void Print(std::ostream& out, const Value& object, std::string_view operation = {});

 private:
  std::string format_;
  std::function<std::string(const Value&)> render_;
  bool printed_ = false;
};

enum class ListFormat { kJson, kYaml };

// Prints objects as the items of one v1 List. It keeps only their text, which takes a fraction of the
// memory, and writes nothing before Print, so that a list that breaks off is not shown at all.
class ListPrinter {
 public:
  explicit ListPrinter(ListFormat format) : format_(format) {}

  void Add(const Value& object);
  bool empty() const { return pieces_.empty(); }
  void Print(std::ostream& out) const;

 private:
  ListFormat format_;
  Strings pieces_;
};

}  // namespace quarx::kube
