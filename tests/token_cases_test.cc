// The table of token cases, tests/token_cases.json, through the token
// reader: every case gives exactly the tokens the table lists, each at its
// byte offset, and each is what the table's class says the converter
// makes of it. The web page's highlighter is held to the same table
// (web/highlight_test.mjs), so that the two cannot drift apart.
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "language/keyword.h"
#include "language/token_reader.h"
#include "tests/files.h"

namespace {

// A value of the table: the little of JSON it uses (no floating point, no
// null). Keys keep their order.
struct Json {
  enum Kind { kBool, kNumber, kString, kArray, kObject } kind = kBool;
  bool truth = false;
  std::uint64_t number = 0;
  std::string text;  // a string, as UTF-8
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> fields;

  // The field `name` of an object, or null.
  const Json* Field(const std::string& name) const {
    for (const auto& [key, value] : fields) {
      if (key == name)
        return &value;
    }
    return nullptr;
  }
};

// Reads the JSON text `in` from the start; throws on anything malformed,
// saying where.
class JsonReader {
 public:
  explicit JsonReader(const std::string& in) : in_(in) {}

  Json ReadDocument() {
    Json value = ReadValue();
    SkipSpace();
    if (at_ != in_.size())
      Fail("text behind the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw std::runtime_error(why + " at byte " + std::to_string(at_));
  }

  void SkipSpace() {
    while (at_ < in_.size() && (in_[at_] == ' ' || in_[at_] == '\n' ||
                                in_[at_] == '\t' || in_[at_] == '\r'))
      ++at_;
  }

  // Takes `c` if it comes next.
  bool Take(char c) {
    SkipSpace();
    if (at_ < in_.size() && in_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  void Expect(char c) {
    if (!Take(c))
      Fail(std::string("expected ") + c);
  }

  Json ReadValue() {
    SkipSpace();
    Json value;
    if (Take('{')) {
      value.kind = Json::kObject;
      if (Take('}'))
        return value;
      do {
        SkipSpace();
        std::string key = ReadString();
        Expect(':');
        value.fields.emplace_back(std::move(key), ReadValue());
      } while (Take(','));
      Expect('}');
    } else if (Take('[')) {
      value.kind = Json::kArray;
      if (Take(']'))
        return value;
      do
        value.items.push_back(ReadValue());
      while (Take(','));
      Expect(']');
    } else if (at_ < in_.size() && in_[at_] == '"') {
      value.kind = Json::kString;
      value.text = ReadString();
    } else if (in_.compare(at_, 4, "true") == 0 ||
               in_.compare(at_, 5, "false") == 0) {
      value.truth = in_[at_] == 't';
      at_ += value.truth ? 4 : 5;
    } else if (at_ < in_.size() && in_[at_] >= '0' && in_[at_] <= '9') {
      value.kind = Json::kNumber;
      while (at_ < in_.size() && in_[at_] >= '0' && in_[at_] <= '9')
        value.number = value.number * 10 + static_cast<unsigned>(in_[at_++] - '0');
    } else {
      Fail("no value");
    }
    return value;
  }

  // A string from its opening quote; its bytes as they stand, its escapes
  // decoded (\u for characters of the BMP outside the surrogates: the
  // table writes any other character as it is).
  std::string ReadString() {
    if (at_ >= in_.size() || in_[at_] != '"')
      Fail("expected a string");
    ++at_;
    std::string out;
    while (true) {
      if (at_ >= in_.size())
        Fail("unclosed string");
      char c = in_[at_++];
      if (c == '"')
        return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= in_.size())
        Fail("unclosed string");
      char e = in_[at_++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': AppendUtf8(ReadHex4(), &out); break;
        default: Fail("unknown escape");
      }
    }
  }

  unsigned ReadHex4() {
    if (at_ + 4 > in_.size())
      Fail("short \\u escape");
    unsigned code = std::stoul(in_.substr(at_, 4), nullptr, 16);
    at_ += 4;
    if (code >= 0xD800 && code <= 0xDFFF)
      Fail("a surrogate: write the character itself");
    return code;
  }

  static void AppendUtf8(unsigned code, std::string* out) {
    if (code < 0x80) {
      *out += static_cast<char>(code);
    } else if (code < 0x800) {
      *out += static_cast<char>(0xC0 | (code >> 6));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      *out += static_cast<char>(0xE0 | (code >> 12));
      *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  const std::string& in_;
  std::size_t at_ = 0;
};

// A token as the table gives it: where its first byte stands, its bytes
// and its class.
struct Token {
  std::uint64_t offset;
  std::string text;
  std::string kind;
  bool operator==(const Token& o) const {
    return offset == o.offset && text == o.text && kind == o.kind;
  }
};

void PrintTo(const Token& t, std::ostream* os) {
  *os << "[" << t.offset << ", \"" << t.text << "\", " << t.kind << "]";
}

// What the converter makes of the token `text`, read right after a
// keyword or not: the table's class of it, from the language's own
// classification. Numbers, quoted names and other tokens are only colours
// to the page: to the converter they are all ordinary tokens, "ordinary"
// here.
std::string ConverterClass(const std::string& text, bool after_keyword) {
  if (after_keyword)
    return "label-name";
  switch (ClassOf(text)) {
    case TokenClass::kLabelKeyword:
    case TokenClass::kJumpKeyword:
      return "keyword";
    case TokenClass::kOpening:
      return "opening";
    case TokenClass::kClosing:
      return "closing";
    case TokenClass::kString:
      return "string";
    case TokenClass::kOther:
      break;
  }
  return "ordinary";
}

// The table's class as the converter sees it.
std::string AsConverterClass(const std::string& kind) {
  if (kind == "number" || kind == "name" || kind == "other")
    return "ordinary";
  return kind;
}

// The bytes of `input` from `start` to `end`, carriage returns dropped.
std::string Between(const std::string& input, std::uint64_t start,
                    std::uint64_t end) {
  std::string text;
  for (std::uint64_t i = start; i < end; ++i) {
    if (input[i] != '\r')
      text += input[i];
  }
  return text;
}

// What the reader gives for `input`, comments handed out: the tokens,
// classed, and whether it ended inside a string.
std::pair<std::vector<Token>, bool> ReadTokens(const std::string& input) {
  MemorySource source(input);
  TokenReader reader(&source, ReaderOptions{true, true});
  std::vector<Token> tokens;
  bool after_keyword = false;
  while (reader.Next()) {
    std::uint64_t offset = reader.start().offset;
    if (reader.IsComment()) {
      tokens.push_back(
          {offset, Between(input, offset, reader.end_offset()), "comment"});
      continue;
    }
    std::string text(reader.token());
    std::string kind = ConverterClass(text, after_keyword);
    after_keyword = kind == "keyword";
    tokens.push_back({offset, text, kind});
  }
  return {tokens, reader.EndedInsideString()};
}

TEST(TokenCases, TheReaderGivesEveryCaseItsTokens) {
  const std::string text =
      ReadFile(std::string(VELDOR_SOURCE_DIR) + "/tests/token_cases.json");
  ASSERT_FALSE(text.empty()) << "no tests/token_cases.json";
  Json table = JsonReader(text).ReadDocument();
  const Json* cases = table.Field("cases");
  ASSERT_TRUE(cases != nullptr && cases->kind == Json::kArray);
  ASSERT_FALSE(cases->items.empty());
  for (const Json& c : cases->items) {
    const Json* name = c.Field("name");
    const Json* input = c.Field("input");
    const Json* listed = c.Field("tokens");
    ASSERT_TRUE(name && input && listed) << "a case lacks name, input or tokens";
    SCOPED_TRACE(name->text);
    std::vector<Token> want;
    for (const Json& t : listed->items) {
      ASSERT_EQ(t.items.size(), 3u);
      want.push_back({t.items[0].number, t.items[1].text,
                      AsConverterClass(t.items[2].text)});
    }
    const Json* unclosed = c.Field("unclosed");
    auto [got, ended_in_string] = ReadTokens(input->text);
    EXPECT_EQ(got, want);
    EXPECT_EQ(ended_in_string, unclosed != nullptr && unclosed->truth);
  }
}

}  // namespace
