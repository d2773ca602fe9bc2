// Document sync: the client's notifications about its open documents
// read and applied to the server's copies.
#include "lsp/document_sync.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace {

// The protocol's kind of text document sync: changes as ranges.
constexpr int kSyncIncremental = 2;

// The most changes of one didChange the program model follows one by
// one.
constexpr std::size_t kChangesFollowed = 16;

// A change as the client sent it, every part of it read; InvalidParams
// where one is missing or of the wrong type.
TextChange ReadChange(const json& change) {
  if (!change.is_object())
    throw RequestError{kInvalidParams, "a change must be an object"};
  TextChange c;
  c.text = StringMember(change, "text");
  if (change.contains("range")) {
    const json& range = ObjectMember(change, "range");
    c.whole = false;
    c.start = ReadPosition(ObjectMember(range, "start"));
    c.end = ReadPosition(ObjectMember(range, "end"));
  }
  return c;
}

}  // namespace

json DocumentSyncOptions() {
  return {{"openClose", true}, {"change", kSyncIncremental}};
}

std::string OpenDocument(const json& params, const ClientOptions& client,
                         Documents* documents) {
  const json& item = ObjectMember(params, "textDocument");
  const std::string& uri = StringMember(item, "uri");
  Document document;
  document.text = StringMember(item, "text");
  document.lines = LineIndex(document.text, client.line_ends);
  const json* version = Member(item, {"version"});
  if (version != nullptr && version->is_number_integer())
    document.version = version->get<std::int64_t>();
  (*documents)[uri] = std::move(document);
  return uri;
}

ChangedDocument ChangeDocument(const json& params, const ClientOptions& client,
                               Documents* documents) {
  const json& item = ObjectMember(params, "textDocument");
  const std::string& uri = StringMember(item, "uri");
  auto document = documents->find(uri);
  if (document == documents->end())
    throw RequestError{kInvalidParams, "not an open document"};
  const json* changes = Member(params, {"contentChanges"});
  if (changes == nullptr || !changes->is_array())
    throw RequestError{kInvalidParams, "no array contentChanges"};
  std::vector<TextChange> read;
  for (const json& change : *changes) {
    try {
      read.push_back(ReadChange(change));
    } catch (const RequestError& e) {
      throw RequestError{e.code, "change " + std::to_string(read.size() + 1) +
                                     " of " + std::to_string(changes->size()) +
                                     ": " + e.message};
    }
  }
  // Each change stands on the text the ones before it left. The model
  // follows a few; after many it is read once, when next asked for.
  if (read.size() > kChangesFollowed)
    document->second.program.reset();
  for (const TextChange& c : read)
    ApplyChange(&document->second, c, client.encoding);
  const json* version = Member(item, {"version"});
  if (version != nullptr && version->is_number_integer())
    document->second.version = version->get<std::int64_t>();
  // A model the changes could not follow is read again.
  return {uri, document->second.program == nullptr};
}

std::optional<std::string> CloseDocument(const json& params,
                                         Documents* documents) {
  std::string uri = StringMember(ObjectMember(params, "textDocument"), "uri");
  if (documents->erase(uri) == 0)
    return std::nullopt;
  return uri;
}
