// Rename: every label of the name and every jump to it, in one edit.
#include "lsp/rename.h"

#include <algorithm>

#include "language/finding.h"
#include "language/token_reader.h"
#include "lsp/navigation.h"

namespace {

// The name under the cursor that can be renamed; RequestFailed where
// there is none, or where it is the main function's, which the editor's
// settings give rather than a label.
NameTarget RenameTarget(const DocumentRequest& request) {
  const Program& program = request.program();
  NameTarget target = NameAt(
      program, OffsetParam(request, request.params.at("position")));
  if (!target.found)
    throw RequestError{kRequestFailed,
                       "only a label's name or a jump's can be renamed"};
  if (!target.on_label && target.name == request.main_name &&
      DefinitionsOf(program, target.name).empty())
    throw RequestError{kRequestFailed,
                       ShownText(target.name) +
                           " is the main function's name, which the "
                           "editor's settings give: no label to rename"};
  return target;
}

}  // namespace

std::string WhyNotOneToken(const std::string& name) {
  if (name.empty())
    return "a label name cannot be empty";
  // The bytes the reader would not read back as part of one token, as
  // it says, the reason for the first of these roles the name holds.
  struct Refused {
    ByteRole role;
    const char* why;
  };
  static const Refused kRefused[] = {
      {ByteRole::kWhitespace, "whitespace, which would end the name there"},
      {ByteRole::kQuote, "a \", which would open a string"},
      {ByteRole::kDropped, "a carriage return, which the reader drops"},
      {ByteRole::kEnd, "a Ctrl-Z, which ends the input"},
  };
  for (const Refused& refused : kRefused) {
    for (unsigned char c : name) {
      if (RoleOfByte(c) == refused.role)
        return "a label name cannot hold " + std::string(refused.why);
    }
  }
  // A token as the reader reads it, but one the model finds pasted.
  if (name.find("\xC2\xA0") != std::string::npos)
    return "a label name cannot hold a no-break space (U+00A0), which joins "
           "the name to the words around it";
  if (name[0] == kCommentStart)
    return "a label name cannot begin with @, which begins a comment";
  return "";
}

std::string WhyNoLabelName(const DocumentRequest& request,
                           const std::string& old_name,
                           const std::string& name) {
  const std::string& main_name = request.main_name;
  std::string why = WhyNotOneToken(name);
  if (!why.empty())
    return why;
  // The segment is stored under the name between quotes: 'X'Y' STO.
  if (name.find('\'') != std::string::npos)
    return "a label name cannot hold a ', which would end the quoted name "
           "its segment is stored under";
  if (name == main_name)
    return ShownText(name) + " is the main function's name: its segment would "
           "replace the first";
  if (name != old_name) {
    const Program& program = request.program();
    const LineIndex& lines = request.document->lines;
    std::vector<const Label*> other = DefinitionsOf(program, name);
    if (!other.empty())
      return ShownText(name) + " is the name of another label (line " +
             std::to_string(lines.LineOf(other.front()->name_span.start.offset) +
                            1) +
             "): the two would be one";
    // A jump to a name no label here defines goes to the program the
    // calculator stores under it: a label of that name would take the
    // jump over, and its segment would replace that program.
    std::vector<const Jump*> away = JumpsTo(program, name);
    if (!away.empty())
      return ShownText(name) + " is the name of a jump to no label in this "
             "file (line " +
             std::to_string(lines.LineOf(away.front()->name_span.start.offset) +
                            1) +
             "), which reaches a program stored elsewhere: a label of that "
             "name would take the jump over, and its segment replace that "
             "program";
  }
  return "";
}

json RenameOptions(const ClientOptions& client) {
  if (client.prepare_rename)
    return {{"prepareProvider", true}};
  return true;
}

json PrepareRename(const DocumentRequest& request) {
  NameTarget target = RenameTarget(request);
  PositionMapper mapper = request.mapper();
  return {{"range", RangeJson(&mapper, target.name_span.start.offset,
                              target.name_span.end)},
          {"placeholder", target.name}};
}

json Rename(const DocumentRequest& request) {
  NameTarget target = RenameTarget(request);
  const std::string& name = StringMember(request.params, "newName");
  const Program& program = request.program();
  std::string why = WhyNoLabelName(request, target.name, name);
  if (!why.empty())
    throw RequestError{kRequestFailed, why};
  PositionMapper mapper = request.mapper();
  json edits = json::array();
  for (const auto& [span, is_label] : PlacesOf(program, target.name, true)) {
    if (EditsMayMove(request, span->end))
      throw RequestError{kRequestFailed, WhyEditsMayMove(request)};
    edits.push_back({{"range", RangeJson(&mapper, span->start.offset, span->end)},
                     {"newText", name}});
  }
  return {{"changes", {{request.uri, std::move(edits)}}}};
}
