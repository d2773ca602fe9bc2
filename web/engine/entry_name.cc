// The page's way to the rule a stored name is held to: the language
// server's own reason for refusing a label's new name in a rename, asked
// of the main function's name, which the calculator stores the same way,
// so that the page and F2 refuse the same names.
#include <string>

#include "lsp/protocol.h"
#include "lsp/rename.h"

namespace {

// The answer of the last call, kept until the next.
std::string answer;

}  // namespace

// Why the `size` bytes at `name` cannot be stored as one name, or "" where
// they can. No main function's name and no other label stand beside it:
// only the name's own bytes are judged.
extern "C" const char* veldor_why_no_name(const char* name,
                                          unsigned long size) {
  static const std::string uri = "name:";
  static const std::string no_main_name;
  static const ClientOptions client;
  static const json params = json::object();
  Document document;
  DocumentRequest request{uri, &document, no_main_name, client, params};
  const std::string bytes(name, size);
  answer = WhyNoLabelName(request, bytes, bytes);
  return answer.c_str();
}
