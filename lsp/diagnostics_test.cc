// The diagnostics notification written out directly: the same bytes as
// the one the JSON library writes from PublishParams.
#include "lsp/diagnostics.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// The notification as the server sent it before it was written out.
std::string ThroughTheLibrary(const std::string& uri, Document* document,
                              Encoding encoding) {
  json message = {{"jsonrpc", "2.0"},
                  {"method", "textDocument/publishDiagnostics"},
                  {"params", PublishParams(uri, document, "MAIN", encoding)}};
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

TEST(Diagnostics, TheNotificationWrittenOutIsTheLibrarysBytes) {
  // Names with quotes, backslashes and bytes that are no UTF-8; an emoji
  // before findings on one line (two UTF-16 units, four bytes); a
  // finding of each severity; none at all.
  const char* const texts[] = {
      "\\<< GOTOGL A\"b\\\\c\" GLABEL \xF0\x9F\x98\x80 \xFF GOTOGL x\\y \r\n"
      "\xF0\x9F\x98\x80 GLABEL L GLABEL L \\<< GLABEL N \\>>",
      "\\<< \\>> \\>> \\<<",
      "\\<< GOTOGL MAIN \\>>",
      "\xEF\xBB\xBF\\<< GOTOGL",
  };
  for (const char* text : texts) {
    for (Encoding encoding : {Encoding::kUtf16, Encoding::kUtf8}) {
      Document d;
      TextChange whole;
      whole.text = text;
      ApplyChange(&d, whole, encoding);
      d.version = 12;
      const std::string uri = "file:///caf\xC3\xA9/\"p\".txt";
      EXPECT_EQ(PublishMessage(uri, &d, "MAIN", encoding),
                ThroughTheLibrary(uri, &d, encoding)) << text;
      // Again after a change before the findings, with the messages kept.
      TextChange typed;
      typed.whole = false;
      typed.text = "x\n";
      ApplyChange(&d, typed, encoding);
      EXPECT_EQ(PublishMessage(uri, &d, "MAIN", encoding),
                ThroughTheLibrary(uri, &d, encoding)) << text;
    }
  }
}

}  // namespace
