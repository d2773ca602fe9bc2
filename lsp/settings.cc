// The client's capabilities, its line ends and its settings, read from
// what it sends.
#include "lsp/settings.h"

#include <cstddef>
#include <initializer_list>

namespace {

// Whether the member at `path` is true.
bool Flag(const json& object, std::initializer_list<const char*> path) {
  const json* at = Member(object, path);
  return at != nullptr && at->is_boolean() && at->get<bool>();
}

// Whether the member at `path` is an array that holds `value`.
bool Lists(const json& object, std::initializer_list<const char*> path,
           const char* value) {
  const json* at = Member(object, path);
  if (at == nullptr || !at->is_array())
    return false;
  for (const json& item : *at) {
    if (item == value)
      return true;
  }
  return false;
}

// A name, and the lines it stands for.
struct KnownLineEnds {
  const char* name;
  LineEnds ends;
};
// The values of the initialization option lineEnds.
constexpr KnownLineEnds kLineEndsOptions[] = {
    {"lf", LineEnds::kLineFeed},
    {"protocol", LineEnds::kProtocol},
};
// Clients by the name they give in clientInfo: Neovim, newer Eglot and
// Helix end lines at line feeds alone, VS Code as the protocol does.
constexpr KnownLineEnds kClientLineEnds[] = {
    {"Neovim", LineEnds::kLineFeed},
    {"Eglot", LineEnds::kLineFeed},
    {"helix", LineEnds::kLineFeed},
    {"Visual Studio Code", LineEnds::kProtocol},
};

// Takes the line ends of `value` where it is a name of `table`; false
// where it is none.
template <std::size_t N>
bool TakeKnown(const json* value, const KnownLineEnds (&table)[N],
               ClientOptions* client) {
  if (value == nullptr || !value->is_string())
    return false;
  for (const KnownLineEnds& known : table) {
    if (*value == known.name) {
      client->line_ends = known.ends;
      client->line_ends_known = true;
      return true;
    }
  }
  return false;
}

// How the client counts lines: as its initialization option lineEnds
// says, else as the client is known to count them by its name, else not
// known.
void TakeLineEnds(const json& params, ClientOptions* client) {
  if (TakeKnown(Member(params, {"initializationOptions", "lineEnds"}),
                kLineEndsOptions, client))
    return;
  TakeKnown(Member(params, {"clientInfo", "name"}), kClientLineEnds, client);
}

}  // namespace

void ReadClientOptions(const json& params, ClientOptions* client) {
  if (!params.is_object())
    return;
  static const json kNone = json::object();
  const json* found = Member(params, {"capabilities"});
  const json& c = found != nullptr ? *found : kNone;
  if (Lists(c, {"general", "positionEncodings"}, "utf-8"))
    client->encoding = Encoding::kUtf8;
  client->markdown_hover =
      Lists(c, {"textDocument", "hover", "contentFormat"}, "markdown");
  client->hierarchical_symbols = Flag(
      c, {"textDocument", "documentSymbol", "hierarchicalDocumentSymbolSupport"});
  client->line_folding_only =
      Flag(c, {"textDocument", "foldingRange", "lineFoldingOnly"});
  client->configuration = Flag(c, {"workspace", "configuration"});
  client->watch_files =
      Flag(c, {"workspace", "didChangeWatchedFiles", "dynamicRegistration"});
  client->relative_patterns =
      Flag(c, {"workspace", "didChangeWatchedFiles", "relativePatternSupport"});
  client->prepare_rename =
      Flag(c, {"textDocument", "rename", "prepareSupport"});
  TakeLineEnds(params, client);
  const json* outline = Member(params, {"initializationOptions", "outline"});
  client->outline_in_columns = outline != nullptr && *outline == "columns";
}

const std::string* MainFunctionName(const json& settings) {
  const json* name = Member(settings, {"mainFunctionName"});
  if (name == nullptr || !name->is_string())
    return nullptr;
  return &name->get_ref<const std::string&>();
}

json ConfigurationRequest(std::int64_t id) {
  return {{"jsonrpc", "2.0"},
          {"id", id},
          {"method", "workspace/configuration"},
          {"params", {{"items", {{{"section", "veldor"}}}}}}};
}
