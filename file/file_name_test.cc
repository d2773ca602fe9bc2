// Names as WTF-8 bytes and UTF-16 units.
#include "file/file_name.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(FileName, ValidUtf16IsPlainUtf8) {
  const struct {
    std::u16string units;
    std::string bytes;
  } cases[] = {
      {u"", ""},
      {u"MAIN", "MAIN"},
      {u"\u00e9", "\xC3\xA9"},
      {u"\u0416", "\xD0\x96"},                      // the Cyrillic Zhe
      {u"\u20ac", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},          // a surrogate pair
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Wtf8FromUtf16(c.units), c.bytes);
    EXPECT_EQ(Utf16FromWtf8(c.bytes), c.units);
  }
}

TEST(FileName, LoneSurrogatesRoundTripAsThreeBytes) {
  const struct {
    std::u16string units;
    std::string bytes;
  } cases[] = {
      {std::u16string(1, u'\xD800'), "\xED\xA0\x80"},
      {std::u16string(1, u'\xDFFF'), "\xED\xBF\xBF"},
      {u"s" + std::u16string(1, u'\xDC00') + u".txt", "s\xED\xB0\x80.txt"},
      // A low before a high is no pair: two lone surrogates.
      {std::u16string{u'\xDC00', u'\xD800'}, "\xED\xB0\x80\xED\xA0\x80"},
      // A high at the very end.
      {u"a" + std::u16string(1, u'\xDBFF'), "a\xED\xAF\xBF"},
      // A high before a unit that is no low: no pair either.
      {std::u16string(1, u'\xD800') + u"a", "\xED\xA0\x80\x61"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Wtf8FromUtf16(c.units), c.bytes);
    EXPECT_EQ(Utf16FromWtf8(c.bytes), c.units);
  }
}

TEST(FileName, BytesThatBeginNoSequenceAreReplaced) {
  for (std::string bytes : {"\xFF", "\x80", "\xC3", "\xE2\x82", "\xC0\xAF",
                            "\xE0\x80\xAF", "\xF4\x90\x80\x80"}) {
    EXPECT_EQ(Utf16FromWtf8("a" + bytes + "b")[1], u'\uFFFD') << bytes;
    EXPECT_EQ(Utf16FromWtf8("a" + bytes + "b").back(), u'b') << bytes;
  }
}

}  // namespace
