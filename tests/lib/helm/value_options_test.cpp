/*
 * Merges values from files, assignments, texts and JSON, and compares the resulting tree or error.
 * Merged supplies files from a small map in memory and turns both outcomes into text, which lets
 * one table hold good and bad assignments. The pipe test calls Merge with its default reader
 * instead, because it needs a real descriptor.
 */
#include "lib/helm/value_options.h"

#include <unistd.h>

#include "tests/support/matchers.h"

namespace quarx::helm {
namespace {

// Gives the merged tree as JSON, or the message if merging throws an Error.
std::string Merged(const ValueOptions& options) {
  // The two YAML files overlap on purpose: m is merged key by key, while list is replaced as a
  // whole.
  const StringMap files = {{"a.yaml", "{m: {x: 1, z: 1}, list: [1, 2], k: file}"},
                           {"b.yaml", "{m: {x: 2, z: null}, list: [3]}"},
                           {"note", "some, text"}};
  try {
    return data::ToJson(options.Merge([&](const std::string& name) { return ValueOf(files, name); }));
  } catch (const Error& error) {
    return error.message();
  }
}

TEST(ValueOptions, ReadsAssignments) {
  // Only plain integers, booleans and null get a type: 007 and 1.5 stay text. For the depth limit
  // the root map and the final number count too, so 498 lists make 1 + 498 + 1 = 500 levels and
  // pass, and 499 make 501 and fail.
  const std::pair<std::string, std::string_view> cases[] = {
      {"a.b=1,a.c=,d=x=y,", R"({"a":{"b":1,"c":""},"d":"x=y"})"},
      {"a=007,b=-0,c=+1,d=0,e=TRUE,f=Null,g=1.5",
       R"({"a":"007","b":0,"c":1,"d":0,"e":true,"f":null,"g":"1.5"})"},
      {R"(a\.b=x\,y\\)", R"({"a.b":"x,y\\"})"},
      {"a={x,1,null},b={}", R"({"a":["x",1,null],"b":[""]})"},
      {"a[1].b=2,a[1].c[0][1]=x", R"({"a":[null,{"b":2,"c":[[null,"x"]]}]})"},
      {"a[0]=1,a[0].b=2", R"({"a":[{"b":2}]})"},
      {"a", R"(key "a" has no value)"},
      {"a,b=1", "(cannot end with ,)"},
      {"a..b=1", R"(key map "a" has no value)"},
      // Helm drops an assignment to an empty key and stops at an index that ends the text.
      {"=1,.a=2,b[1].=3,b[0][0]=4,c.d=5,c.=6,e.f[0]", R"({"b":[[4],{}],"c":{"d":5},"e":{"f":[]}})"},
      {"a={x", "list must terminate with '}'"},
      {"a[x]=1", R"(error parsing index: strconv.Atoi: parsing "x": invalid syntax)"},
      {"a[99999999999999999999]=1", "value out of range"},
      {"a[-1]=1", "negative -1 index not allowed"},
      {"a[0]b'=1", "unexpected data at end of array index: ['b' '\\'']"},
      {"a[0],b=1", "unexpected data at end of array index: [',' 'b']"},
      {"a[999999999]=1", "failed parsing --set data: index of 999999999 is greater than maximum"},
      // Helm counts the keys that hold a map, and no index; the value itself may nest 500 deep.
      {Repeat("a.", 31) + "a" + Repeat("[0]", 30) + "=1",
       "nested level is greater than maximum supported nested level of 30"},
      {"a" + Repeat("[0]", 498) + "=1", "[[1]]"},
      {"a" + Repeat("[0]", 499) + "=1", "value is nested more than 500 levels deep"},
      {"a" + Repeat("[0].b", 300) + "=1", "value is nested more than 500 levels deep"},
      {"a=1,a.b=2",
       "unable to parse key: interface conversion: interface {} is int64, not map[string]interface {}"},
      {"a.b=1,a[0]=2", "interface {} is map[string]interface {}, not []interface {}"},
      {"a=null,a.b=1", "interface {} is nil, not map"},
      {"a=x,a[0]", "interface {} is string, not []interface {}"},
  };
  // Matching a part is enough, as several rows give just the telling piece of a message and the
  // row with 498 lists just the middle of its result.
  for (const auto& [text, expected] : cases) EXPECT_THAT(Merged({.values = {text}}), HasSubstr(expected));
}

TEST(ValueOptions, ReadsTextsFilesAndJson) {
  // Numbers, booleans and null stay text here, but braces still make a list.
  EXPECT_EQ(Merged({.string_values = {"a=1,b={true,null}"}}), R"({"a":"1","b":["true","null"]})");
  // The part after the equals sign names a file, and the comma in its content does not start
  // another assignment.
  EXPECT_EQ(Merged({.file_values = {"a.b=note"}}), R"({"a":{"b":"some, text"}})");
  // A value ends where its JSON ends, not at the first comma or bracket: the string inside b holds
  // a bracket, a comma and a quote. An empty value gives null.
  EXPECT_EQ(Merged({.json_values = {R"(a={"b": ["},\""]} ,c=,d[0]= 1)"}}),
            R"({"a":{"b":["},\""]},"c":null,"d":[1]})");
  EXPECT_EQ(Merged({.json_values = {"a=text"}}), "failed parsing --set-json data a=text");
  // The levels of the key and of the JSON add up: 1 for the root map, 199 and 300 make 500, which
  // passes. One index more makes 501.
  EXPECT_THAT(Merged({.json_values = {"a" + Repeat("[0]", 199) + "=" + Repeat("[", 300) + Repeat("]", 300)}}),
              HasSubstr("[[]]"));
  EXPECT_THAT(Merged({.json_values = {"a" + Repeat("[0]", 200) + "=" + Repeat("[", 300) + Repeat("]", 300)}}),
              StartsWith("failed parsing --set-json data"));
  EXPECT_THAT(Merged({.json_values = {"a" + Repeat("[0]", 200) + "=" + Repeat("[", 301) + Repeat("]", 301)}}),
              StartsWith("failed parsing --set-json data"));
}

TEST(ValueOptions, APipeGivesItsValuesToEveryMerge) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "a: 1", 4), 4);
  // Without this close the reader would wait for ever for the end of the input.
  close(ends[1]);
  const ValueOptions options{.value_files = {fmt::format("/dev/fd/{}", ends[0])}};
  // A pipe can be drained once, so the second Merge has to use what the first one read.
  EXPECT_EQ(data::ToJson(options.Merge()), R"({"a":1})");
  EXPECT_EQ(data::ToJson(options.Merge()), R"({"a":1})");
  close(ends[0]);
}

TEST(ValueOptions, LaterSourcesWin) {
  // The order is value files, JSON, plain assignments, string values, file values. So j goes from
  // 1 to set, s from set to string and f from string to the text of note. The list of b.yaml, [3],
  // replaces [1, 2] before index 1 adds the 4.
  EXPECT_EQ(Merged({.value_files = {"a.yaml", "b.yaml"},
                    .values = {"j=set,s=set,list[1]=4"},
                    .string_values = {"s=string,f=string"},
                    .file_values = {"f=note"},
                    .json_values = {"k=1,j=1"}}),
            R"({"f":"some, text","j":"set","k":1,"list":[3,4],"m":{"x":2,"z":null},"s":"string"})");
}

}  // namespace
}  // namespace quarx::helm
