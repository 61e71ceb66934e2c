/*
 * Renders a list of objects as a Table document, for requests whose Accept header asks for one.
 * MakeTable puts a Name column before the resource's own columns and turns each declaration into a
 * Heading for the client and a Column that reads the cells. Both lists are built in one loop, so a
 * cell's position in its row matches its heading.
 */
#include "tests/support/server/table.h"

#include "lib/base/error.h"
#include "lib/base/time.h"
#include "lib/data/json.h"
#include "lib/data/jsonpath.h"

namespace quarx::apiserver {
namespace {

constexpr std::string_view kMetaVersion = "meta.k8s.io/v1";

Value Age(const Value& timestamp) {
  try {
    return Value(HumanDuration(
        std::chrono::floor<std::chrono::seconds>(Now() - ParseTime(data::GetString(timestamp)))));
  } catch (const Error&) {
    return "<invalid>";
  }
}

class Column {
 public:
  explicit Column(const Value& declaration)
      : type_(data::GetString(declaration, {"type"})),
        path_("{" + data::GetString(declaration, {"jsonPath"}) + "}") {}

  // Null when the object has no value of the column's type.
  Value Cell(const Value& object) const {
    const auto found = path_.Find(object);
    if (found.empty() || found.front()->is_null()) return nullptr;
    // Only the first match counts when the path finds several.
    const Value& value = *found.front();
    if (type_ == "date") return Age(value);
    // A string column shows other values as JSON, so the number 3 becomes "3".
    if (type_ == "string") return value.is_string() ? value : Value(data::ToJson(value));
    // Other types must match exactly, so the string "true" in a boolean column gives null. A
    // "number" column takes any numeric value.
    return type_ == data::TypeName(value) || (type_ == "number" && value.is_number()) ? value : nullptr;
  }

 private:
  std::string type_;
  data::JsonPath path_;
};

// Sets every key even if the declaration lacks it, as the built-in Name column lacks a description
// and a priority.
Object Heading(const Value& declaration) {
  Object heading;
  for (const std::string_view key : {"name", "type", "format", "description"}) {
    heading[key] = data::GetString(declaration, {key});
  }
  heading["priority"] = data::GetInt(declaration, {"priority"});
  return heading;
}

Value RowObject(Value object, std::string_view included) {
  if (included == "Object") return object;
  if (included == "None") return nullptr;
  // Any other value, including an absent parameter, gives the metadata alone.
  return Object{{"kind", "PartialObjectMetadata"},
                {"apiVersion", kMetaVersion},
                {"metadata", data::Get(object, {"metadata"})}};
}

}  // namespace

bool WantsTable(const ApiRequest& request) { return Contains(request.Header("Accept"), "as=Table"); }

Value MakeTable(const Resource& resource, const ApiRequest& request, Array objects, const Object& metadata) {
  // A copy, because the Resource is shared and must not gain the extra column.
  Array declarations = resource.columns;
  declarations.insert(
      declarations.begin(),
      Object{{"name", "Name"}, {"type", "string"}, {"format", "name"}, {"jsonPath", ".metadata.name"}});
  Array headings;
  std::vector<Column> columns;
  for (const Value& declaration : declarations) {
    headings.push_back(Heading(declaration));
    columns.emplace_back(declaration);
  }

  const std::string included = request.Parameter("includeObject");
  Array rows;
  for (Value& object : objects) {
    Object& row = rows.emplace_back(Object()).get_object();
    Array& cells = row["cells"].emplace_array();
    for (const Column& column : columns) cells.push_back(column.Cell(object));
    // Moves the object away, so the cells have to be read before this.
    row["object"] = RowObject(std::move(object), included);
  }
  Object table{{"kind", "Table"},
               {"apiVersion", kMetaVersion},
               {"metadata", metadata},
               {"columnDefinitions", headings}};
  table["rows"] = std::move(rows);
  return table;
}

}  // namespace quarx::apiserver
