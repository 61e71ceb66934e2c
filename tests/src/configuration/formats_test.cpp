/*
 * Runs the config formats through the same cycle of loading, changing, writing and loading again,
 * and compares the parameters before and after. kSamples drives the tests that cover the formats
 * together, so a new entry there is at once tested for round trips, awkward values, floats, and
 * empty, binary and oversized input. Two further tables pin the errors for values that cannot be
 * written and for texts that cannot be read. The remaining tests fix what is special to one format
 * or to the store of updates.
 */
#include <bit>
#include <cmath>
#include <random>

#include "lib/data/yaml.h"
#include "src/configuration/registry.h"
#include "tests/support/program.h"

namespace quarx::configuration {
namespace {

// Takes the path from the source tree, so the result does not depend on the directory in which the
// test runs.
std::unique_ptr<ConfigObject> LoadSample(std::string_view file, std::string_view format) {
  return LoadConfig(ReadFile(JoinPath(SourcePath("tests/src/configuration/testdata"), file)), format);
}

// Characters such as < and & stay as they are, which keeps failures readable for the values that
// contain them.
std::string Json(const ConfigObject& object) {
  return data::ToJson(object.GetAllParameters(), {.html = data::HtmlCharacters::kPlain});
}

// One format with a realistic file. Both names must exist in that file, and the removed one must
// hold a single value that is not empty, because the round trip counts keys.
struct Sample {
  const char* format;
  const char* file;
  // A parameter to change, and one to remove.
  const char* changed;
  const char* removed;
  // The expected parameters as YAML in flow style, which is parsed and then compared as JSON.
  // Quotes matter: "500" is a text and 4096 a number.
  const char* parameters;
};

// Some names are written in another case than in the expected parameters, such as mysqld.PORT for
// port, to cover lookups that ignore case. postgresql.conf is read by two formats: "properties"
// yields datestyle, while "props-plus" keeps DateStyle. Formats without types give texts, and
// quotes that ini or properties files put around a value stay part of it.
constexpr Sample kSamples[] = {
    {"ini", "my.cnf", "mysqld.validate_password.length", "mysqld.PORT", R"(
client: {socket: /run/mysqld/mysqld.sock}
mysqld: {max_connections: "500", port: "3306", sql_mode: '"STRICT_TRANS_TABLES,NO_ZERO_DATE"',
         init_connect: "'SET NAMES utf8mb4 ; SET autocommit=1'", plugin_load: audit.so;clone.so,
         validate_password: "ON", validate_password.length: "12", replicate_do_db: "orders,billing",
         secure_file_priv: ""})"},
    {"properties", "postgresql.conf", "auto_explain.log_min_duration", "DateStyle", R"(
{listen_addresses: "'*'", max_connections: "'200'", shared_buffers: 512MB, datestyle: "'iso, mdy'",
 log_line_prefix: "'%m [%p] %u@%d: '", auto_explain.log_min_duration: "'-1'"})"},
    {"props-plus", "postgresql.conf", "shared_buffers", "DateStyle", R"(
{listen_addresses: "'*'", max_connections: "'200'", shared_buffers: 512MB, DateStyle: "'iso, mdy'",
 log_line_prefix: "'%m [%p] %u@%d: '", auto_explain.log_min_duration: "'-1'"})"},
    {"props-ultra", "server.properties", "log.dirs", "broker.id", R"(
{broker.id: "1", listeners: "PLAINTEXT://:9092,CONTROLLER://:9093", log.retention.hours: "168",
 log.dirs: /data/kafka, sasl.jaas.config: 'PlainLoginModule required username="café" token="😀";'})"},
    {"redis", "redis.conf", "save 900", "maxmemory", R"(
{bind: "127.0.0.1 -::1", save 900: "1", save 300: "10", maxmemory: 1gb, notify-keyspace-events: '""',
 client-output-buffer-limit normal: 0 0 0, client-output-buffer-limit pubsub: 32mb 8mb 60})"},
    {"xml", "clickhouse.xml", "clickhouse.logger.level", "clickhouse.max_connections", R"(
clickhouse: {logger: {level: information, console: true}, listen_host: ["::1", 127.0.0.1], macros: "",
             max_connections: 4096, memory_ratio: "0.9", filter: a < b & c,
             interserver_http_port: {-from_env: PORT, -replace: 1, "#text": 9009}})"},
    {"yaml", "mongodb.yaml", "storage.dbPath", "net.maxIncomingConnections", R"(
net: {port: 27017, maxIncomingConnections: 800, compression: {compressors: [snappy, zstd]}}
storage: {dbPath: /data/db, wiredTiger: {engineConfig: {cacheSizeGB: 1.5}}}
setParameter: {enableLocalhostAuthBypass: false, ratio: 2})"},
    {"hcl", "vault.hcl", "listener.tcp.address", "ui", R"(
{ui: true, max_lease_ttl: 768h, ratio: 1, retry_join: [{port: 1}, {port: 2}], banner: "Keep\n  out\n",
 listener: {tcp: {address: '${env("HOST")}:8200', ciphers: [a, b]}}})"},
    {"toml", "tidb.toml", "log.file.max-size", "port", R"(
{port: 4000, log: {file: {max-size: 300}}, performance: {ratio: 0.8, engines: [tikv, tiflash]},
 labels: [{zone: a}]})"},
    {"dotenv", "app.env", "log.level", "DB_HOST", R"(
{db_host: db.internal, greeting: "two\nlines, \"quoted\" $HOME", raw: 'a\nb', log.level: ""})"},
    // A key with dots is a path only where the file nests it.
    {"json", "settings.json", "CACHE.ratio", "cache.ttl", R"(
{cache: {size: 18446744073709551615, ratio: 0.25}, cache.ttl: 60, peers: [{host: a, tls.on: true}]})"},
};

TEST(Formats, ARealisticFileSurvivesReadingUpdatingAndWriting) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.format);
    const auto object = LoadSample(sample.file, sample.format);
    // Parsing and printing the expected text gives both sides the same JSON form, so its layout
    // and line breaks do not matter.
    EXPECT_EQ(data::ToJson(object->GetAllParameters()), data::ToJson(data::ParseYaml(sample.parameters)));

    // A missing key also reads as an empty text, so without this check the last assertions on the
    // removed key could pass for a key that was never there.
    ASSERT_NE(object->GetString(sample.removed), "");
    // Counts the pieces around the end of each key, which is one more than the number of keys:
    // {"a":1,"b":2} gives 3. The extra piece is on both sides of the later comparison and cancels
    // out.
    const size_t keys = Split(Json(*object), "\":").size();
    // The name exists already, so this must replace its value. A second key, for instance one that
    // differs only in case, would upset the count below.
    object->Update(sample.changed, "fresh");
    object->RemoveKey(sample.removed);

    const auto reread = LoadConfig(object->Marshal(), sample.format);
    // Compares the whole content, so damage to a neighbour of the two touched keys shows as well.
    EXPECT_EQ(Json(*reread), Json(*object));
    EXPECT_EQ(reread->GetString(sample.changed), "fresh");
    EXPECT_EQ(reread->GetString(sample.removed), "");
    // One key fewer proves both that the removal took a single key and that the update added none.
    EXPECT_EQ(Split(Json(*reread), "\":").size(), keys - 1);
  }
}

TEST(Formats, NoValueCanBreakOutOfItsPlace) {
  // Each text holds characters that are syntax in some format: line breaks with a section header,
  // comment signs, quotes, a trailing backslash, an open template or markup.
  const char* const awkward[] = {"x\n[other]\nkey=1", "a #b ;c", "`tick", "\"\"\"", "end\\", "${open", "<a>&",
                                 "é\t\\n'",           "="};
  for (const Sample& sample : kSamples) {
    // There a value is a list of words, which has its own test.
    if (sample.format == std::string_view("redis")) continue;
    for (const char* value : awkward) {
      // A new object for each value keeps a failure of one from hiding behind another. The name
      // has two levels because ini needs a section and XML a root element.
      const auto object = GetConfigObject(sample.format);
      object->Update("top.key", value);
      // Were the first value written to an ini file as it stands, the reread object would gain a
      // section "other" with a key of its own, and the two sides would differ.
      EXPECT_EQ(Json(*LoadConfig(object->Marshal(), sample.format)), Json(*object)) << sample.format;
    }
  }
}

// The edges of the range and numbers of random bits, which spread evenly over the exponents. The seed is
// fixed, so that a failure repeats.
std::vector<double> FiniteDoubles() {
  using Limits = std::numeric_limits<double>;
  // Holds both zeros, the smallest and largest magnitudes, and values at which printers tend to
  // change between plain and exponent form or lose a digit.
  std::vector<double> numbers = {0.0,           -0.0,          Limits::denorm_min(),
                                 Limits::min(), Limits::max(), Limits::lowest(),
                                 0.1,           1e21,          1e300,
                                 1e-300,        1e200,         -2.5e-308,
                                 1e-7,          1e23};
  std::mt19937_64 random(32);
  // The 14 numbers above count towards the total, so 986 are random.
  while (numbers.size() < 1000) {
    const double number = std::bit_cast<double>(random());
    // An exponent with all bits set means infinity or NaN. NaN is unequal even to itself, so it
    // could not pass the comparison of the caller.
    if (std::isfinite(number)) numbers.push_back(number);
  }
  return numbers;
}

// As a number or as a text, whichever the format reads. A zero may lose its sign: YAML writes -0.0 as -0, an
// integer.
TEST(Formats, EveryFloatReadsBackAsTheSameNumber) {
  const std::vector<double> numbers = FiniteDoubles();
  for (const Sample& sample : kSamples) {
    const std::string_view format = sample.format;
    // A bare name would not do here: ini puts it under "default", and an XML file can have only
    // one root element, not a thousand.
    const std::string prefix = format == "ini" || format == "xml" ? "s.x" : "x";
    const auto object = GetConfigObject(format);
    // The numbers share one object, so each format is written and read once and not a thousand
    // times.
    for (size_t i = 0; i < numbers.size(); ++i) object->Update(prefix + std::to_string(i), numbers[i]);
    std::string text;
    // A throw is caught here so that the failure names the format.
    ASSERT_NO_THROW(text = object->Marshal()) << format;
    std::unique_ptr<ConfigObject> reread;
    ASSERT_NO_THROW(reread = LoadConfig(text, format)) << format;
    Strings changed;
    for (size_t i = 0; i < numbers.size(); ++i) {
      const Value read = reread->Get(prefix + std::to_string(i));
      // Formats without types return a text, which is parsed. The others may return an integer for
      // a whole number, so it is converted before the comparison.
      const std::optional<double> number =
          read.is_string() ? ParseFloat(read.get_string()) : data::AsNumber(read);
      // An empty optional differs from every number, so a value that is missing or cannot be
      // parsed counts as changed. 0.0 equals -0.0, which lets the lost sign pass.
      if (number != numbers[i])
        changed.push_back(fmt::format("{} became {}", numbers[i], data::ToJson(read)));
    }
    // The differences are collected first, so one run shows them together for a format.
    EXPECT_THAT(changed, IsEmpty()) << format;
  }
}

TEST(Formats, WhatAFormatCannotExpressIsRefused) {
  // A backtick and three double quotes are each writable in an ini value, as the awkward values
  // show, but not together. "a]" and a line break would end the section header early. 1 << 63 is
  // 9223372036854775808, one more than the largest signed 64-bit integer.
  const std::tuple<const char*, const char*, Value, const char*> cases[] = {
      {"ini", "a.b", "`\n\"\"\"", R"(ini: cannot write the parameter "b")"},
      {"ini", "a]\n[b.c", "1", "cannot write the section"},
      {"ini", " .c", "1", "cannot write the section"},
      {"ini", "a.b", Array{1}, "an array has no text form"},
      {"dotenv", "a=b", "1", "is not a valid name"},
      {"props-ultra", "a", Value(std::string(1, '\0')), "binary, not text"},
      {"toml", "a", "\xFF", "not UTF-8"},
      {"ini", "a.b", "\x1B\xC7", "binary, not text"},
      {"xml", "a.b><c", "1", "is not a valid name"},
      {"hcl", "a", -std::numeric_limits<double>::infinity(), "hcl: cannot encode the number -Inf"},
      {"hcl", "a", std::numeric_limits<double>::quiet_NaN(), "hcl: cannot encode the number NaN"},
      {"toml", "a", uint64_t{1} << 63, "toml: cannot encode 9223372036854775808, beyond the integers"},
      {"hcl", "a", uint64_t{1} << 63, "hcl: cannot encode 9223372036854775808, beyond the integers"},
  };
  for (const auto& [format, key, value, message] : cases) {
    const auto object = GetConfigObject(format);
    // Outside ErrorOf on purpose: the update itself must be accepted, and only writing may fail.
    object->Update(key, value);
    EXPECT_THAT(ErrorOf([&] { object->Marshal(); }), HasSubstr(message));
  }
}

TEST(Formats, MalformedTextsAreRefused) {
  // Besides plain syntax errors, the table holds short texts that would grow large. A section name
  // of 100,000 letters over 2000 lines would spell out 200 million characters of full keys. Two
  // hcl blocks of 301 dotted parts nest 602 levels. In the YAML aliases each line repeats the one
  // before 8 times, so h would hold 8 to the power of 8, or 16,777,216, numbers.
  const std::tuple<const char*, std::string, const char*> cases[] = {
      {"INI", "", "not supported type[INI]"},
      {"ini", "[mysqld]\nskip-name-resolve\n", "ini: line 2: key-value delimiter not found"},
      {"ini", "[mysqld\na=1", "ini: line 1: unclosed section"},
      {"ini", "a=`open", "missing the closing `"},
      {"ini", "[" + Repeat("a.", 100'000) + "]\nb=1", "nested more than 500 levels deep"},
      {"ini", "[" + Repeat("a", 100'000) + "]\n" + Repeat("b=1\n", 2000), "the keys are too long"},
      {"json", "[1]", "expected an object"},
      {"json", "{\"" + Repeat("a", 100'000) + "\": [" + Repeat("1,", 2000) + "1]}", "the keys are too long"},
      {"json", Repeat("{\"a\":", 600) + "1" + Repeat("}", 600), "too deep"},
      // The dots of keys in a format that nests them add levels.
      {"hcl", Repeat("\"" + Repeat("a.", 300) + "a\" {", 2) + Repeat("}", 2), "levels deep"},
      {"dotenv", "A=1\njust words", "dotenv: line 2: expected NAME=value"},
      {"dotenv", "A=\"open\\", "missing the closing \""},
      {"dotenv", "A='b'c", "text after the closing quote"},
      {"hcl", "a {\n b = 1", "hcl: line 2: missing the closing }"},
      {"hcl", "a = [1 2]", "expected , or ]"},
      {"hcl", "a = 1\na \"b\" {}", "a block has the name of another value"},
      {"hcl", "a = 1_000.5", "expected a value"},
      {"hcl", "a = 0x1p4", "expected a value"},
      {"hcl", "a = 1_000", "expected a value"},
      {"hcl", "a = 0b11", "expected a value"},
      {"hcl", "a = 0o17", "expected a value"},
      {"hcl", "a = +1", "expected a value"},
      {"hcl", "a = 08", "expected a value"},
      {"hcl", "a = 0789", "expected a value"},
      {"hcl", "a = -09", "expected a value"},
      {"hcl", "a = -.5", "expected a value"},
      {"hcl", "a = -", "expected a value"},
      // A whole number holds 64 bits with a sign and never becomes a float; a float fits a double.
      {"hcl", "a = 9223372036854775808", "expected a value"},
      {"hcl", "a = -9223372036854775809", "expected a value"},
      {"hcl", "a = 99999999999999999999999", "expected a value"},
      {"hcl", "a = 0xFFFFFFFFFFFFFFFF", "expected a value"},
      {"hcl", "a = 01000000000000000000000", "expected a value"},
      {"hcl", "a = 02000000000000000000000", "expected a value"},
      {"hcl", "a = [1, 0777777777777777777777777]", "expected a value"},
      {"hcl", "a = 1e309", "expected a value"},
      {"hcl", "a = " + Repeat("[", 100'000), "levels deep"},
      {"hcl", Repeat("a ", 100'000), "levels deep"},
      {"toml", "a = ", "toml: line 1: "},
      {"toml", "[#", "toml: line 1: "},
      {"toml", "s = '''x''''\n[" + Repeat("a.", 100'000) + "a]", "nested too deeply"},
      {"toml", "a = " + Repeat("[", 100'000), "toml: line 1: "},
      {"properties", "a=\\u12", "invalid unicode literal"},
      {"props-plus", "=1", "empty key name"},
      {"xml", "<a>\n<b></a>", "xml: line 2: "},
      {"xml", "<a/><b/>", "expected one root element"},
      {"xml", "just words", "expected one root element"},
      {"xml", Repeat("<a>", 100'000) + Repeat("</a>", 100'000), "levels deep"},
      {"xml", fmt::format("<{0}>{1}</{0}>", Repeat("a", 100'000), Repeat("<b/>", 2000)),
       "the keys are too long"},
      {"yaml", "- a", "expected a map"},
      {"yaml", "a: " + Repeat("[", 1000), "yaml: "},
      {"yaml",
       "a: &a [1, 1, 1, 1, 1, 1, 1, 1]\nb: &b [*a, *a, *a, *a, *a, *a, *a, *a]\nc: &c [*b, *b, *b, *b, *b, "
       "*b, *b, *b]\n"
       "d: &d [*c, *c, *c, *c, *c, *c, *c, *c]\ne: &e [*d, *d, *d, *d, *d, *d, *d, *d]\n"
       "f: &f [*e, *e, *e, *e, *e, *e, *e, *e]\ng: &g [*f, *f, *f, *f, *f, *f, *f, *f]\n"
       "h: [*g, *g, *g, *g, *g, *g, *g, *g]\n",
       "excessive aliasing"},
  };
  for (const auto& [format, text, message] : cases) {
    // Some texts run to hundreds of thousands of characters, so a failure prints only the first
    // 40.
    EXPECT_THAT(ErrorOf([&] { LoadConfig(text, format); }), HasSubstr(message)) << text.substr(0, 40);
  }
}

TEST(Formats, HclNumbersAreReadInHclsOwnForms) {
  // A whole number that begins with 0 is octal, but not one with a point or an exponent.
  const auto object = LoadConfig(
      "a = [017, -017, 0, 00, 08.5, 08e1, 0.5, .5, -0.5, 0x1F, -0x10, 1e3]\n"
      "b = [9223372036854775807, -9223372036854775808, 0777777777777777777777, 0x7FFFFFFFFFFFFFFF,"
      " -0x8000000000000000, 99999999999999999999999.0, 1e22]",
      "hcl");
  // 017 is 1 * 8 + 7 = 15 and -0x10 is -16, but 08.5 and 08e1 are the decimals 8.5 and 80. The
  // largest integer is reached in decimal, octal and hexadecimal alike. The long row of nines is
  // accepted only because its point makes it a float, which rounds to 1e+23.
  EXPECT_EQ(data::ToJson(object->GetAllParameters()),
            R"({"a":[15,-15,0,0,8.5,80,0.5,0.5,-0.5,31,-16,1000],)"
            R"("b":[9223372036854775807,-9223372036854775808,9223372036854775807,9223372036854775807,)"
            R"(-9223372036854775808,1e+23,1e+22]})");
}

TEST(Formats, EveryFormatReadsAnEmptyFileButNoBinaryOrHugeOne) {
  // One character over the limit, and blank, so that the size and not the syntax is what gets
  // refused.
  const std::string huge(kMaxConfigSize + 1, ' ');
  for (const Sample& sample : kSamples) {
    EXPECT_EQ(Json(*LoadConfig("", sample.format)), "{}");
    // The explicit length keeps the zero byte; without it the text would end before that byte and
    // be an ordinary "a=".
    for (const std::string_view binary : {std::string_view("a=\0", 3), std::string_view("a=\xFF\1")}) {
      EXPECT_EQ(ErrorOf([&] { LoadConfig(binary, sample.format); }), "the file is binary, not text");
    }
    EXPECT_EQ(ErrorOf([&] { LoadConfig(huge, sample.format); }), "the file is larger than 16 MiB");
  }
}

TEST(Formats, AFirstKeyThatBeginsWithAByteOrderMarkKeepsIt) {
  // Only at the start of the file is the mark taken for one.
  const std::string text = "\n\xEF\xBB\xBF\"x = v\n";
  for (const char* format : {"ini", "properties", "props-plus", "props-ultra"}) {
    const auto object = LoadConfig(text, format);
    EXPECT_EQ(Json(*LoadConfig(object->Marshal(), format)), Json(*object)) << format;
  }
}

TEST(Store, UpdatesOverrideAFileThatIsReadLaterUntilTheyAreRemoved) {
  const auto ini = LoadConfig("top=1\n[mysqld]\nport=1", "ini");
  // The name finds port although its case differs, and the number is written as 1000000, without
  // an exponent.
  ini->Update("MYSQLD.Port", 1e6);
  // Reading again replaces what came from the file, so top is gone and user appears, but the
  // updated port still wins over port=2.
  ini->Unmarshal("[mysqld]\nport=2\nuser=db");
  EXPECT_EQ(ini->Marshal(), "[mysqld]\nport=1000000\nuser=db\n");
  EXPECT_EQ(ini->SubConfig("mysqld")->GetString("user"), "db");
  // A key that holds a value has no sub-config, so the result is null, while a section has one but
  // cannot be read as a text.
  EXPECT_EQ(ini->SubConfig("mysqld.user"), nullptr);
  EXPECT_EQ(ErrorOf([&] { ini->GetString("mysqld"); }), "an object has no text form");

  // Removal drops the override and does not block the name for later: the next file brings port=3
  // and it shows.
  ini->RemoveKey("mysqld.port");
  ini->Unmarshal("top=1\n[mysqld]\nport=3");
  // A key above the first section is stored under "default".
  EXPECT_EQ(Json(*ini), R"({"default":{"top":"1"},"mysqld":{"port":"3"}})");
}

TEST(Properties, TheVariantsKeepOrderAndComments) {
  // The variants differ here only in the separator that they write, " = " or "=".
  for (const auto& [format, expected] : {std::pair{"props-plus", "# limit\nMax.Size = 100\na\\ b = 9092\n"},
                                         std::pair{"props-ultra", "# limit\nMax.Size=100\na\\ b=9092\n"}}) {
    // The comment belongs to the key that follows it, so "#gone" leaves with old while "# limit"
    // stays with Max.Size. The colon and the carriage return are not kept.
    const auto properties = LoadConfig("#gone\nold=1\n# limit\nMax.Size : 100\r\n", format);
    // A space would end the name when the file is read, so it is written with a backslash.
    properties->Update("a b", 9092);
    // An empty name cannot be read back, and the expected text shows that the update leaves no
    // line.
    properties->Update("", 1);
    properties->RemoveKey("old");
    EXPECT_EQ(properties->Marshal(), expected);
    // These variants keep the case of names and also look them up by it.
    EXPECT_EQ(properties->Get("max.size"), nullptr);
  }
}

TEST(Xml, UpdatesMakeParentsAndEnterRepeatedElements) {
  // The element s is repeated, so it is read as a list of two, and only the second holds y. 0755
  // is read as the decimal number 755.
  const auto xml = LoadConfig("<a><s><x>1</x></s><s><y><z>0755</z></y></s></a>", "xml");
  // The path has no index, so the update must find the s that already has a y and add w there, not
  // to the first s.
  xml->Update("a.s.y.w", true);
  // The sub-config writes into the same document: b.c shows up in the output of the whole object.
  xml->SubConfig("a")->Update("b.c", 2);
  EXPECT_EQ(Json(*xml), R"({"a":{"b":{"c":2},"s":[{"x":1},{"y":{"w":true,"z":755}}]}})");
  EXPECT_THAT(xml->Marshal(), EndsWith("    <b>\n        <c>2</c>\n    </b>\n</a>\n"));
  // c holds 2, and XML refuses to turn it into a parent, unlike YAML, where an update replaces the
  // value that is in the way.
  EXPECT_THAT(ErrorOf([&] { xml->Update("a.b.c.d", 1); }), HasSubstr("c holds a value"));
}

TEST(Xml, EntitiesOpenNoFiles) {
  // The file exists, so if the entity were resolved, its content would appear in the value and
  // fail the check.
  const std::string file = SourcePath("tests/src/configuration/testdata/my.cnf");
  const auto xml = LoadConfig("<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + file + "\">]><a>&e;</a>", "xml");
  EXPECT_EQ(xml->GetString("a"), "&e;");

  // Nor do they grow: a text of ten references to ten references stays as it stands.
  const auto bomb = LoadConfig(
      "<!DOCTYPE a [<!ENTITY e \"xxxxxxxxxx\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]><a>&f;&f;</a>",
      "xml");
  // Expanded, one f would be ten times ten letters, and the two together 200.
  EXPECT_EQ(bomb->GetString("a"), "&f;&f;");
}

// A file that writes "cluster.name" as one key is changed under that key; one that nests it, in its levels.
TEST(Formats, ADottedKeyIsAPathOnlyWhereTheFileNestsIt) {
  // The last column is the state after the update. An empty file has no key to follow, so the dots
  // make levels there.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"yaml", "cluster.name: es1\n", R"({"cluster.name":"es2"})"},
      {"yaml", "cluster: {name: es1}\n", R"({"cluster":{"name":"es2"}})"},
      {"yaml", "", R"({"cluster":{"name":"es2"}})"},
      {"json", R"({"cluster.name": "es1"})", R"({"cluster.name":"es2"})"},
      {"json", R"({"cluster": {"name": "es1"}})", R"({"cluster":{"name":"es2"}})"},
      {"json", "", R"({"cluster":{"name":"es2"}})"},
  };
  for (const auto& [format, text, parameters] : cases) {
    const auto object = LoadConfig(text, format);
    object->Update("cluster.name", "es2");
    EXPECT_EQ(data::ToJson(object->GetAllParameters()), parameters) << format << " " << text;
    // Reading must resolve the name in the same way as the update did, whichever form the file
    // has.
    EXPECT_EQ(object->GetString("cluster.name"), "es2") << format << " " << text;
    // Writing must keep the form too: "cluster.name" as one key must not come back as two levels.
    EXPECT_EQ(data::ToJson(LoadConfig(object->Marshal(), format)->GetAllParameters()), parameters) << format;
  }
}

TEST(Yaml, KeysBecomeTextAndUpdatesReplaceWhatIsInTheWay) {
  const auto yaml = LoadConfig("1: one\ntrue: {a: text}", "yaml");
  // The key true is a text by now and can be addressed as one. Its a holds "text", which gives way
  // to a map so that b has a place.
  yaml->SubConfig("true")->Update("a.b", 2);
  EXPECT_EQ(Json(*yaml), R"({"1":"one","true":{"a":{"b":2}}})");
  EXPECT_EQ(yaml->SubConfig("1"), nullptr);
}

// Values are typed as before: b is a boolean.
TEST(Yaml, KeysKeepTheTextWrittenAndAreWrittenSoThatAnyReaderKeepsIt) {
  // The keys are ones that YAML could type as booleans, octal or hexadecimal numbers, null or
  // floats. A plain 010 stays "010", but the tag !!int asks for a number, so 012 becomes 1 * 8 + 2
  // = 10. The alias *k as a key gives the text Y, while the same Y as the value of b is true.
  const auto yaml = LoadConfig(
      "n: 1\noff: 2\n'no': 3\ntrue: 4\n010: 5\n8: 6\n~: 7\n'': 8\n1.0: 9\n1: 10\n0x1: 11\n"
      "b: &k Y\n*k : 12\n!!int 012: 13\n",
      "yaml");
  const std::string expected =
      R"({"":8,"010":5,"0x1":11,"1":10,"1.0":9,"10":13,"8":6,"Y":12,"b":true,"n":1,"no":3,"off":2,"true":4,)"
      R"("~":7})";
  EXPECT_EQ(Json(*yaml), expected);
  const std::string written = yaml->Marshal();
  EXPECT_EQ(Json(*LoadConfig(written, "yaml")), expected);
  // A second way of typing must find the same keys in the written text, so the writer cannot rely
  // on its own reader to keep "off" or "010" as text.
  EXPECT_EQ(data::ToJson(data::ParseYaml(written, {.typing = data::YamlTyping::kDirect})), expected);
}

}  // namespace
}  // namespace quarx::configuration
