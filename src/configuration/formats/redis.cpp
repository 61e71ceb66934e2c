// redis.conf: a directive a line, whose name may be repeated. The lines keep their order and their comments.
#include <algorithm>
#include <functional>
#include <set>
#include <span>

#include "src/configuration/formats/formats.h"
#include "src/configuration/formats/redis_words.h"

namespace quarx::configuration::formats {
namespace {

using Words = std::span<const std::string>;

struct Directive {
  // The comment lines and empty lines between the directive before and this one.
  Strings comments;
  // The name and the arguments; never empty.
  Strings words;
  // As it was read.
  std::string line;
  // By an update. These come after the whole file, ordered by name.
  bool added = false;
};

std::string EncodeWords(Words words) {
  Strings encoded;
  for (const std::string& word : words) encoded.push_back(EncodeRedisWord(word));
  return Join(encoded, " ");
}

// How many leading words tell directives of one name apart: "save 900" for "save 900 1" and "save 300 10".
size_t KeyLength(std::vector<Words> namesakes) {
  if (namesakes.size() == 1) return 1;
  const size_t whole = namesakes.front().size();
  // Of sorted lines, neighbours share the most.
  std::ranges::sort(namesakes, std::ranges::lexicographical_compare);
  size_t length = 2;
  for (size_t i = 1; i < namesakes.size(); ++i) {
    const auto [in_first, in_second] = std::ranges::mismatch(namesakes[i - 1], namesakes[i]);
    if (in_second == namesakes[i].end()) return whole;
    length = std::max(length, static_cast<size_t>(in_first - namesakes[i - 1].begin()) + 1);
  }
  return std::min(length, whole);
}

bool TellApart(const std::vector<Words>& namesakes, size_t length) {
  std::set<std::string, std::less<>> keys;
  for (const Words words : namesakes) {
    if (!keys.insert(Join(words.first(std::min(length, words.size())), " ")).second) return false;
  }
  return true;
}

// How many leading words key the directives of one name in two versions of a file alike. A single line is
// keyed by its name, which finds it only while it is the one of its name; of several, the fewest words that
// tell them apart in each version, so that a line that stays keeps its key.
size_t SharedKeyLength(const std::vector<Words>& one, const std::vector<Words>& other) {
  if (one.size() <= 1 && other.size() <= 1) return 1;
  size_t longest = 0;
  for (const auto* namesakes : {&one, &other}) {
    for (const Words words : *namesakes) longest = std::max(longest, words.size());
  }
  for (size_t length = 2; length < longest; ++length) {
    if (TellApart(one, length) && TellApart(other, length)) return length;
  }
  return longest;
}

class RedisConfig final : public ConfigObject {
 public:
  Value Get(std::string_view key) const override {
    const Strings key_words = Split(key, " ");
    Strings arguments;
    if (const auto index = Find(key_words)) {
      for (const std::string& word : Words(directives_[*index].words).subspan(key_words.size())) {
        arguments.push_back(word.empty() ? word : EncodeRedisWord(word));
      }
    }
    return Value(Join(arguments, " "));
  }

  Object GetAllParameters() const override {
    return Parameters([](const std::vector<Words>& namesakes) { return KeyLength(namesakes); });
  }

  Object ParametersBeside(const ConfigObject& other) const override {
    const auto* beside = dynamic_cast<const RedisConfig*>(&other);
    if (beside == nullptr) return GetAllParameters();
    const Map<std::vector<Words>> theirs = beside->ByName();
    return Parameters([&](const std::vector<Words>& namesakes) {
      const auto found = theirs.find(namesakes.front().front());
      return SharedKeyLength(namesakes, found == theirs.end() ? std::vector<Words>() : found->second);
    });
  }

  void Update(std::string_view key, const Value& value) override {
    Strings words = SplitRedisWords(std::string(key) + " " + TextFormOrEmpty(value));
    changed_ = true;
    if (const auto index = Find(Split(key, " "))) {
      directives_[*index].words = std::move(words);
      return;
    }
    const auto place = std::ranges::find_if(directives_, [&](const Directive& directive) {
      return directive.added && directive.words.front() > words.front();
    });
    directives_.insert(place, {.words = std::move(words), .added = true});
  }

  void RemoveKey(std::string_view key) override {
    if (const auto index = Find(Split(key, " "))) {
      directives_.erase(directives_.begin() + static_cast<ptrdiff_t>(*index));
      changed_ = true;
    }
  }

  std::string Write() const override {
    Strings lines;
    const auto first_added = std::ranges::find_if(directives_, &Directive::added);
    for (const Directive& directive : std::span(directives_.begin(), first_added)) {
      lines.insert(lines.end(), directive.comments.begin(), directive.comments.end());
      lines.push_back(changed_ ? EncodeWords(directive.words) : directive.line);
    }
    lines.insert(lines.end(), last_comments_.begin(), last_comments_.end());
    for (const Directive& directive : std::span(first_added, directives_.end())) {
      lines.push_back(EncodeWords(directive.words));
    }
    return Join(lines, "\n");
  }

 private:
  Map<std::vector<Words>> ByName() const {
    Map<std::vector<Words>> by_name;
    for (const Directive& directive : directives_) {
      by_name[directive.words.front()].emplace_back(directive.words);
    }
    return by_name;
  }

  // Each directive keyed by as many of its words as `key_length` gives for those of its name.
  Object Parameters(const std::function<size_t(const std::vector<Words>&)>& key_length) const {
    Object parameters;
    for (const auto& [name, namesakes] : ByName()) {
      const size_t length_of_name = key_length(namesakes);
      for (const Words words : namesakes) {
        const size_t length = std::min(length_of_name, words.size());
        parameters.insert_or_assign(Join(words.first(length), " "), EncodeWords(words.subspan(length)));
      }
    }
    return parameters;
  }

  void Parse(std::string_view text) override {
    std::vector<Directive> directives;
    Strings comments;
    for (const std::string& untrimmed : SplitLines(text)) {
      const std::string_view line = Trim(untrimmed, kRedisSeparators);
      if (line.empty() || line.starts_with('#')) {
        comments.emplace_back(line);
      } else {
        directives.push_back({std::exchange(comments, {}), SplitRedisWords(line), std::string(line)});
      }
    }
    directives_ = std::move(directives);
    last_comments_ = std::move(comments);
    changed_ = false;
  }

  // The first directive that begins with these words. A name alone must be that of just one.
  std::optional<size_t> Find(const Strings& key) const {
    const auto matches = [&](const Directive& directive) {
      return std::ranges::mismatch(key, directive.words).in1 == key.end();
    };
    const auto found = std::ranges::find_if(directives_, matches);
    if (found == directives_.end()) return std::nullopt;
    if (key.size() == 1 && std::any_of(found + 1, directives_.end(), matches)) return std::nullopt;
    return found - directives_.begin();
  }

  std::vector<Directive> directives_;
  Strings last_comments_;
  bool changed_ = false;
};

}  // namespace

Map<std::vector<Strings>> ReadRedisDirectives(std::string_view text) {
  Map<std::vector<Strings>> directives;
  for (const std::string& untrimmed : SplitLines(text)) {
    const std::string_view line = Trim(untrimmed, kRedisSeparators);
    if (line.empty() || line.starts_with('#')) continue;
    Strings words = SplitRedisWords(line);
    directives[words.front()].push_back(std::move(words));
  }
  return directives;
}

std::unique_ptr<ConfigObject> NewRedisConfig() { return std::make_unique<RedisConfig>(); }

}  // namespace quarx::configuration::formats
