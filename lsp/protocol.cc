// The parameters every request of a document has.
#include "lsp/protocol.h"

namespace {

// A non-negative integer of a position, or InvalidParams. A number past
// any line or character stands for the end, as the protocol asks.
std::uint64_t ReadUnsigned(const json& object, const char* name) {
  auto it = object.find(name);
  // A number written with a fraction, such as 3.0, is held as a float and refused here too.
  if (it == object.end() || !it->is_number_integer())
    throw RequestError{kInvalidParams,
                       std::string("a position needs an integer ") + name};
  // Tested before the signed read: 2^63 read as a signed integer would come out negative and be
  // refused, where it should reach OffsetOf and be clamped to the end.
  if (it->is_number_unsigned())
    return it->get<std::uint64_t>();
  if (it->get<std::int64_t>() < 0)
    throw RequestError{kInvalidParams,
                       std::string("a position's ") + name +
                           " cannot be negative"};
  return static_cast<std::uint64_t>(it->get<std::int64_t>());
}

}  // namespace

LinePosition ReadPosition(const json& position) {
  if (!position.is_object())
    throw RequestError{kInvalidParams, "a position must be an object"};
  return {ReadUnsigned(position, "line"), ReadUnsigned(position, "character")};
}

// The reference points into `object`, which must outlive it.
const std::string& StringMember(const json& object, const char* name) {
  if (!object.is_object())
    throw RequestError{kInvalidParams, "the parameters must be an object"};
  auto it = object.find(name);
  if (it == object.end() || !it->is_string())
    throw RequestError{kInvalidParams, std::string("no string ") + name};
  return it->get_ref<const std::string&>();
}

// Member gives null both for a missing name and for an `object` that is no object, so both end in
// the same error.
const json& ObjectMember(const json& object, const char* name) {
  const json* at = Member(object, {name});
  if (at == nullptr || !at->is_object())
    throw RequestError{kInvalidParams, std::string("no object ") + name};
  return *at;
}

// An empty path gives `object` itself. A member present with the value null gives a pointer to
// that null, not nullptr, so callers must still test the type.
const json* Member(const json& object, std::initializer_list<const char*> path) {
  const json* at = &object;
  for (const char* name : path) {
    if (!at->is_object())
      return nullptr;
    auto it = at->find(name);
    if (it == at->end())
      return nullptr;
    at = &*it;
  }
  return at;
}

std::uint64_t OffsetParam(const DocumentRequest& request, const json& position) {
  const Document& d = *request.document;
  return d.lines.OffsetOf(d.text, ReadPosition(position),
                          request.client.encoding);
}

// The start is mapped first, so that the mapper can count on from it to the end rather than from
// the line's start again.
json RangeJson(PositionMapper* mapper, std::uint64_t start, std::uint64_t end) {
  LinePosition s = mapper->At(start);
  LinePosition e = mapper->At(end);
  return {{"start", {{"line", s.line}, {"character", s.character}}},
          {"end", {{"line", e.line}, {"character", e.character}}}};
}

// `mapper` must be built on the text of the request's own document, as the location carries that
// document's URI.
json LocationJson(const DocumentRequest& request, PositionMapper* mapper,
                  std::uint64_t start, std::uint64_t end) {
  return {{"uri", request.uri}, {"range", RangeJson(mapper, start, end)}};
}

// Up to the first lone CR both ways of counting lines agree. In "ab\rcd" the CR is at 2: an edit
// ending at 2 stays put, one ending at 3 may move. Without a lone CR, kNoLoneReturn is the largest
// value, so no `end` exceeds it.
bool EditsMayMove(const DocumentRequest& request, std::uint64_t end) {
  return !request.client.line_ends_known &&
         end > request.document->lines.first_lone_return();
}

std::string WhyEditsMayMove(const DocumentRequest& request) {
  const LineIndex& lines = request.document->lines;
  return "line " + std::to_string(lines.LineOf(lines.first_lone_return()) + 1) +
         " holds a carriage return with no line feed behind it, which ends "
         "a line for some editors and not for others, and this one has not "
         "said which: an edit behind it could land elsewhere, so none is "
         "made; the initialization option lineEnds says it (\"lf\": lines "
         "end at line feeds alone; \"protocol\": a lone carriage return "
         "ends one too)";
}
