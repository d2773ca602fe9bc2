// The server's lifecycle and its answers to what is no proper message:
// each answered as the protocol says, and the server going on.
#include "lsp/server.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class ServerTest : public ::testing::Test {
 protected:
  // The callback holds this, so it writes to the sent of this very fixture. json::parse throws on
  // text that is no JSON, so a malformed message from the server fails the test at once.
  ServerTest() : server([this](const std::string& body) {
                   sent.push_back(json::parse(body));
                 }) {}

  // Sends `body` as one message and gives what the server sent for it,
  // with the diagnostics of what it changed.
  std::vector<json> Send(const std::string& body) {
    // Emptied first, so that the list returned holds the output of this message alone. Flush comes
    // after Take because the diagnostics of an open or a change wait for it; without it, Open
    // would see nothing.
    sent.clear();
    server.Take({Frame::kMessage, body});
    server.Flush();
    return sent;
  }
  // dump throws on a string that is not valid UTF-8, so a body that is deliberately broken has to
  // go through the other overload as raw text.
  std::vector<json> Send(const json& message) { return Send(message.dump()); }

  json Request(int id, const std::string& method, json params = json::object()) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
  }
  json Notification(const std::string& method, json params = json::object()) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
  }
  // The ASSERT needs a function returning void, and on failure it leaves this helper only, not the
  // test that called it. What the server sends after initialized is dropped here; a test that
  // wants to see it sends the two messages itself.
  void Initialize(json params = {{"capabilities", json::object()}}) {
    ASSERT_EQ(Send(Request(1, "initialize", params)).size(), 1u);
    Send(Notification("initialized"));
  }
  json Open(const std::string& text) {
    std::vector<json> out = Send(Notification(
        "textDocument/didOpen",
        {{"textDocument",
          {{"uri", "file:///p.txt"}, {"languageId", "veldor"}, {"version", 1},
           {"text", text}}}}));
    // Null stands for no message as well as for more than one. A document without findings still
    // gives a message, with an empty list, so null after an open means that it was not taken or
    // that something else was sent too.
    return out.size() == 1 ? out[0] : json();
  }

  // The answer to `method` about the open document: its result, or its
  // error whole.
  json Ask(const std::string& method, json params = json::object()) {
    // Added here, so callers pass only what is particular to the method. The document must be open
    // already, or the answer is an error.
    params["textDocument"] = {{"uri", "file:///p.txt"}};
    std::vector<json> out = Send(Request(50, method, params));
    // A plain string equals no result or error a test expects, so the comparison fails and prints
    // it, where out[0] on an empty list would be undefined.
    if (out.size() != 1)
      return "no single answer";
    return out[0].contains("error") ? out[0]["error"] : out[0]["result"];
  }
  static json At(int line, int character) {
    return {{"line", line}, {"character", character}};
  }

  // The error code of the only answer, or 0.
  static int ErrorOf(const std::vector<json>& out) {
    // 0 covers no answer, several answers and a result alike; a test expecting a particular code
    // fails on each of them.
    if (out.size() != 1 || !out[0].contains("error"))
      return 0;
    return out[0]["error"]["code"].get<int>();
  }

  // Must stay declared before server: members are built in this order and destroyed in reverse, so
  // the list the callback writes to outlives the server that calls it.
  std::vector<json> sent;
  Server server;
};

TEST_F(ServerTest, RequestsBeforeInitializeAreRefusedAndNotificationsDropped) {
  EXPECT_EQ(ErrorOf(Send(Request(7, "textDocument/hover"))), kServerNotInitialized);
  // Even a document without findings would be answered with diagnostics, so null shows that the
  // open was dropped, not merely that nothing was found.
  EXPECT_TRUE(Open("\\<< GOTOGL X").is_null());
  // The messages refused or dropped before leave initialize still possible. This client names no
  // position encodings, so UTF-16, the protocol's default, is chosen; a second initialize is then
  // refused.
  std::vector<json> out = Send(Request(1, "initialize", {{"capabilities", json::object()}}));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]["result"]["capabilities"]["positionEncoding"], "utf-16");
  EXPECT_EQ(ErrorOf(Send(Request(2, "initialize"))), kInvalidRequest);
}

// The capabilities are made from the table of requests: the answer
// stays the one clients have been given, rename with or without its
// preparation as the client can ask it.
TEST_F(ServerTest, InitializeAnnouncesEveryRequestItAnswers) {
  // Compared as text, so the order of the keys counts: the JSON library keeps an object's keys
  // sorted, and a new capability must be put in at its alphabetical place. The first %s takes the
  // position encoding, the second the value of renameProvider. A change of 2 in textDocumentSync
  // means that edits come as ranges, not as whole texts.
  const std::string rest =
      R"("definitionProvider":true,"documentFormattingProvider":true,)"
      R"("documentHighlightProvider":true,"documentOnTypeFormattingProvider":)"
      R"({"firstTriggerCharacter":"\n","moreTriggerCharacter":)"
      R"(["D","T","P","E","N","L",">","}"]},"documentRangeFormattingProvider":)"
      R"(true,"documentSymbolProvider":true,"foldingRangeProvider":true,)"
      R"("hoverProvider":true,"positionEncoding":"%s","referencesProvider":)"
      R"(true,"renameProvider":%s,"semanticTokensProvider":{"full":true,)"
      R"("legend":{"tokenModifiers":["declaration"],"tokenTypes":["keyword",)"
      R"("label","delimiter","string","comment","number"]},"range":true},)"
      R"("textDocumentSync":{"change":2,"openClose":true}})";
  const std::string head =
      R"({"codeActionProvider":{"codeActionKinds":["quickfix"]},)"
      R"("completionProvider":{},)";
  struct Case {
    json capabilities;
    const char* encoding;
    const char* rename;
  };
  // A client that says nothing gets utf-16 and a bare true for rename. One that offers utf-8 and
  // prepareSupport gets utf-8 and the object form, which the protocol allows only to a client that
  // declared that support.
  const Case cases[] = {
      {json::object(), "utf-16", "true"},
      {{{"general", {{"positionEncodings", {"utf-8"}}}},
        {"textDocument", {{"rename", {{"prepareSupport", true}}}}}},
       "utf-8",
       R"({"prepareProvider":true})"},
  };
  for (const Case& c : cases) {
    // Each case needs a server of its own, because a second initialize on the same one is refused.
    // It writes to the fixture's list, which is cleared before each case.
    Server fresh([this](const std::string& body) {
      sent.push_back(json::parse(body));
    });
    sent.clear();
    fresh.Take({Frame::kMessage,
                Request(1, "initialize", {{"capabilities", c.capabilities}})
                    .dump()});
    ASSERT_EQ(sent.size(), 1u);
    std::string expected = head + rest;
    // find gives the first %s still there, so the encoding must be filled in before the rename
    // value; swapped, each would land in the other's place.
    expected.replace(expected.find("%s"), 2, c.encoding);
    expected.replace(expected.find("%s"), 2, c.rename);
    EXPECT_EQ(sent[0]["result"]["capabilities"].dump(), expected);
  }
}

TEST_F(ServerTest, WhatIsNoProperMessageIsAnsweredAndTheServerGoesOn) {
  Initialize();
  struct Case {
    const char* title;
    std::string body;
    int code;  // 0: no answer
    json id;
  };
  // An answer carries the id of the request where it could be read and is a string or an integer,
  // else null. The params are judged before the method is looked up: method x is unknown too, yet
  // its params of 1 give kInvalidParams, not kMethodNotFound. Notifications and stray responses
  // get no answer, whatever is in them.
  const std::vector<Case> cases = {
      {"no JSON", "{\"jsonrpc\":", kParseError, nullptr},
      {"JSON with a lone surrogate", "{\"a\":\"\\ud800\"}", kParseError, nullptr},
      {"not an object", "[1,2]", kInvalidRequest, nullptr},
      {"a method that is no string", R"({"jsonrpc":"2.0","id":3,"method":4})",
       kInvalidRequest, 3},
      {"an id that is neither string nor integer",
       R"({"jsonrpc":"2.0","id":[1],"method":"shutdown"})", kInvalidRequest, nullptr},
      {"params that are no object", R"({"jsonrpc":"2.0","id":"s","method":"x","params":1})",
       kInvalidParams, "s"},
      {"an unknown request", R"({"jsonrpc":"2.0","id":4,"method":"no/such"})",
       kMethodNotFound, 4},
      {"an unknown notification", R"({"jsonrpc":"2.0","method":"no/such"})", 0, nullptr},
      {"a $/ notification", R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":1}})",
       0, nullptr},
      {"a request of a document not open",
       R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///none"},"position":{"line":0,"character":0}}})",
       kInvalidParams, 5},
      {"a position that is none",
       R"({"jsonrpc":"2.0","id":6,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///p.txt"},"position":{"line":-1,"character":"a"}}})",
       kInvalidParams, 6},
      {"a response to nothing asked", R"({"jsonrpc":"2.0","id":99,"result":null})", 0,
       nullptr},
  };
  // Opens the document that the case of the bad position names. Were it not open, that request
  // would fail with the same kInvalidParams for another reason, and the position would go
  // untested.
  Open("\\<< \\>>");
  for (const Case& c : cases) {
    std::vector<json> out = Send(c.body);
    if (c.code == 0) {
      EXPECT_TRUE(out.empty()) << c.title;
      continue;
    }
    EXPECT_EQ(ErrorOf(out), c.code) << c.title;
    // The check before does not end the test, so an empty list can get this far, and out[0] must
    // not be read then.
    if (!out.empty()) {
      EXPECT_EQ(out[0]["id"], c.id) << c.title;
    }
  }
  sent.clear();
  // Frames that carry no message cannot go through Send, which makes a kMessage of its text. Their
  // errors come out of Take itself, with no Flush, and with a null id as there was no request to
  // read one from.
  server.Take({Frame::kBadHeader, ""});
  server.Take({Frame::kTooLarge, ""});
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["error"]["code"], kParseError);
  EXPECT_EQ(sent[0]["id"], nullptr);
  EXPECT_EQ(sent[1]["error"]["code"], kInvalidRequest);
  EXPECT_FALSE(server.done());
}

TEST_F(ServerTest, ShutdownThenExitEndsWith0AndExitAloneWith1) {
  Initialize();
  EXPECT_EQ(Send(Request(2, "shutdown"))[0]["result"], nullptr);
  // After shutdown a request is refused as invalid, but the server is not done until exit comes.
  EXPECT_EQ(ErrorOf(Send(Request(3, "textDocument/hover"))), kInvalidRequest);
  EXPECT_FALSE(server.done());
  Send(Notification("exit"));
  EXPECT_TRUE(server.done());
  EXPECT_EQ(server.exit_status(), 0);

  // No initialize was sent here: exit is obeyed even then, unlike the didOpen that is dropped
  // before initialize. With no shutdown before it the status is 1.
  Server alone([](const std::string&) {});
  alone.Take({Frame::kMessage, Notification("exit").dump()});
  EXPECT_TRUE(alone.done());
  EXPECT_EQ(alone.exit_status(), 1);
}

TEST_F(ServerTest, TheMainFunctionNameComesFromTheSettings) {
  // From the initialization options, then from workspace/configuration,
  // which the server asks for after initialized.
  ASSERT_EQ(Send(Request(1, "initialize",
                         {{"capabilities", {{"workspace", {{"configuration", true}}}}},
                          {"initializationOptions", {{"mainFunctionName", "START"}}}}))
                .size(),
            1u);
  std::vector<json> asked = Send(Notification("initialized"));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["method"], "workspace/configuration");
  EXPECT_EQ(asked[0]["params"]["items"][0]["section"], "veldor");
  // With START as the main name, the jump to START is in order and only the one to GO, which has
  // no label, is reported.
  json published = Open("\\<< GOTOGL START GOTOGL GO \\>>");
  ASSERT_EQ(published["params"]["diagnostics"].size(), 1u);
  // The response repeats the id of the server's own request, and its result is an array with one
  // entry for each item asked, here one object. The new name has the open document published again
  // without any change to it: now GO is the main name and START is reported. START begins at
  // character 11, GO at 24, so the 11 below tells the two apart.
  std::vector<json> again =
      Send({{"jsonrpc", "2.0"}, {"id", asked[0]["id"]},
            {"result", {{{"mainFunctionName", "GO"}}}}});
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0]["params"]["diagnostics"][0]["range"]["start"]["character"], 11);
  // A change of the settings: asked again.
  std::vector<json> changed = Send(Notification("workspace/didChangeConfiguration",
                                                {{"settings", nullptr}}));
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0]["method"], "workspace/configuration");
}

TEST_F(ServerTest, EveryOpenAndChangeIsAnsweredWithItsDiagnostics) {
  Initialize();
  json published = Open("\\<< 1 MAIN \\>>");
  EXPECT_EQ(published["method"], "textDocument/publishDiagnostics");
  // A document without findings is published with an empty list, which is what clears older
  // findings in an editor.
  EXPECT_EQ(published["params"]["diagnostics"], json::array());
  // The std::string is needed: a bare literal converts to a string and to a json equally well, and
  // the call would be ambiguous. The range from 4 to 5 covers the 1, so the text becomes \<<
  // GLABEL MAIN \>>, whose label bears the main name.
  std::vector<json> out = Send(std::string(R"({"jsonrpc":"2.0",
      "method":"textDocument/didChange",
      "params":{"textDocument":{"uri":"file:///p.txt","version":2},
        "contentChanges":[{"range":{"start":{"line":0,"character":4},
          "end":{"line":0,"character":5}},"text":"GLABEL"}]}})"));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]["params"]["version"], 2);
  ASSERT_EQ(out[0]["params"]["diagnostics"].size(), 1u);
  EXPECT_EQ(out[0]["params"]["diagnostics"][0]["code"], "label-is-main");
}

// Rename refuses a name that the reader would not read back as one
// token, and a name a jump here reaches on another program: a label of
// it would take that jump over.
TEST_F(ServerTest, RenameRefusesWhatWouldNotReadBackOrWouldTakeAJumpOver) {
  Initialize();
  // Position 11 of the first line is the A behind GLABEL. The second line jumps to B, which has no
  // label here; that makes B a name to refuse.
  Open("\\<< GLABEL A GOTOGL A\nGOTOGL B \\>>");
  const std::string kWhitespace =
      "a label name cannot hold whitespace, which would end the name there";
  struct Case {
    std::string name;
    std::string refusal;  // "" where it is renamed
  };
  const Case cases[] = {
      {"A\fB", kWhitespace},
      {"A\nB", kWhitespace},
      {"A\vB", kWhitespace},
      {"X'Y", "a label name cannot hold a ', which would end the quoted name "
              "its segment is stored under"},
      {"B", "B is the name of a jump to no label in this file (line 2), which "
            "reaches a program stored elsewhere: a label of that name would "
            "take the jump over, and its segment replace that program"},
      {"C", ""},
  };
  for (const Case& c : cases) {
    // The server only returns the edits and leaves its text alone, so each case starts from the
    // same document. Renaming to C gives two edits, the label and the jump to it.
    json answer = Ask("textDocument/rename",
                      {{"position", At(0, 11)}, {"newName", c.name}});
    if (c.refusal.empty()) {
      EXPECT_EQ(answer["changes"]["file:///p.txt"].size(), 2u) << c.name;
      continue;
    }
    EXPECT_EQ(answer["code"], kRequestFailed) << c.name;
    EXPECT_EQ(answer["message"], c.refusal) << c.name;
  }
}

TEST_F(ServerTest, AUtf8PositionPastTheLineIsItsEnd) {
  Initialize({{"capabilities", {{"general", {{"positionEncodings", {"utf-8"}}}}}}});
  Open("\\<< 1\n\\>>");
  std::vector<json> out = Send(Notification(
      "textDocument/didChange",
      {{"textDocument", {{"uri", "file:///p.txt"}, {"version", 2}}},
       {"contentChanges",
        {{{"range", {{"start", At(0, 99)}, {"end", At(0, 99)}}},
          {"text", " GOTOGL X"}}}}}));
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0]["params"]["diagnostics"].size(), 1u);
  // The first line is 5 bytes long, so character 99 is taken as 5. The inserted text puts a space
  // at 5, GOTOGL at 6 to 11 and X at 13, which is the undefined label reported.
  EXPECT_EQ(out[0]["params"]["diagnostics"][0]["range"],
            json({{"start", At(0, 13)}, {"end", At(0, 14)}}));
}

TEST_F(ServerTest, AJumpToTheMainFunctionNameWithALabelOfItGoesToTheLabelAlone) {
  Initialize();
  Open("\\<< 1\nGLABEL MAIN GOTOGL MAIN \\>>");
  // Character 20 lies in the second MAIN, which spans 19 to 23. The one target is the label's
  // name, 7 to 11; the start of the program is not offered beside it.
  json targets = Ask("textDocument/definition", {{"position", At(1, 20)}});
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0]["range"], json({{"start", At(1, 7)}, {"end", At(1, 11)}}));
}

TEST_F(ServerTest, FoldsNestAndKeepTheLineOfAClosingThatBeginsIt) {
  Initialize({{"capabilities",
               {{"textDocument", {{"foldingRange", {{"lineFoldingOnly", true}}}}}}}});
  struct Case {
    const char* text;
    json folds;
  };
  const Case cases[] = {
      {"\\<<\n\\<<\n1\n\\>>\n2\n\\>>",
       {{{"startLine", 0}, {"endLine", 4}}, {{"startLine", 1}, {"endLine", 2}}}},
      {"\\<<\n1\n2 \\>>", {{{"startLine", 0}, {"endLine", 2}}}},
  };
  for (const Case& c : cases) {
    // Opening the same uri again replaces the text, so one server does for both cases.
    Open(c.text);
    EXPECT_EQ(Ask("textDocument/foldingRange"), c.folds) << c.text;
  }
}

TEST_F(ServerTest, AHoverSetsANameApartAndCutsALongLineBetweenCharacters) {
  Initialize({{"capabilities",
               {{"textDocument", {{"hover", {{"contentFormat", {"markdown"}}}}}}}}});
  // A name holding backticks, one at its start: a longer fence, and a
  // space inside it.
  Open("\\<< GLABEL `a``b\nGOTOGL `a``b \\>>");
  json hover = Ask("textDocument/hover", {{"position", At(1, 8)}});
  // The longest run of backticks in the name is two, so the fence has three. Lines are counted
  // from 1 in this text, though the protocol counts from 0.
  EXPECT_EQ(hover["contents"]["value"],
            "jump to label ``` `a``b ```, line 1\n\n```\nGLABEL `a``b\n```");
  // The line shown is cut at 120 bytes, here inside the two of an é:
  // before it.
  std::string line = "GLABEL L " + std::string(110, 'x');
  // The line is shown from GLABEL on. GLABEL L and its space are 9 bytes and the x's 110, so the é
  // takes bytes 120 and 121 and would be split by a cut at 120. It is left out whole, and 119
  // bytes and the dots remain.
  Open("\\<< " + line + "\xC3\xA9\nGOTOGL L \\>>");
  hover = Ask("textDocument/hover", {{"position", At(1, 7)}});
  EXPECT_EQ(hover["contents"]["value"],
            "jump to label `L`, line 1\n\n```\n" + line + "...\n```");
}

// A notification that cannot be applied whole changes nothing, neither
// the text nor the version, and a log message says what was refused.
TEST_F(ServerTest, ANotificationThatCannotBeAppliedWholeChangesNothing) {
  Initialize();
  const std::string uri = "file:///p.txt";
  // A change that is good by itself. The cases put it before a bad one, so that a server applying
  // changes as it reads them would leave a second jump behind and be found out.
  const json insert = {{"range", {{"start", {{"line", 0}, {"character", 4}}},
                                  {"end", {{"line", 0}, {"character", 4}}}}},
                       {"text", "GOTOGL Y "}};
  // Version 7 differs from the 1 the document was opened with, so a version taken over from a
  // refused change would show.
  auto change = [&](json changes) {
    return Notification("textDocument/didChange",
                        {{"textDocument", {{"uri", uri}, {"version", 7}}},
                         {"contentChanges", changes}});
  };
  auto bad_range = [&](json start) {
    json c = insert;
    c["range"]["start"] = start;
    return c;
  };
  struct Case {
    const char* title;
    json message;
    std::string why;  // in the log message
  };
  const std::vector<Case> cases = {
      {"a second change at character -1",
       change({insert, bad_range({{"line", 0}, {"character", -1}})}),
       "change 2 of 2: a position's character cannot be negative"},
      {"a position that is no object", change({insert, bad_range(3)}),
       "change 2 of 2: no object start"},
      {"a range with no end",
       change({insert, {{"range", {{"start", {{"line", 0}, {"character", 0}}}}},
                        {"text", ""}}}),
       "change 2 of 2: no object end"},
      {"a text that is no string", change({insert, {{"text", nullptr}}}),
       "change 2 of 2: no string text"},
      {"no changes", Notification("textDocument/didChange",
                                  {{"textDocument", {{"uri", uri}}}}),
       "no array contentChanges"},
      {"a document not open",
       Notification("textDocument/didChange",
                    {{"textDocument", {{"uri", "file:///q.txt"}}},
                     {"contentChanges", {insert}}}),
       "not an open document"},
      {"an open document opened again with a text of null",
       Notification("textDocument/didOpen",
                    {{"textDocument", {{"uri", uri}, {"version", 5},
                                       {"text", nullptr}}}}),
       "no string text"},
      {"a document opened with no uri",
       Notification("textDocument/didOpen", {{"textDocument", {{"text", ""}}}}),
       "no string uri"},
  };
  Open("\\<< GOTOGL X \\>>");
  for (const Case& c : cases) {
    std::vector<json> out = Send(c.message);
    // The log message must come alone: diagnostics beside it would mean that the document was
    // touched.
    ASSERT_EQ(out.size(), 1u) << c.title;
    EXPECT_EQ(out[0]["method"], "window/logMessage") << c.title;
    // Type 1 is the protocol's error level.
    EXPECT_EQ(out[0]["params"]["type"], 1) << c.title;
    const std::string message = out[0]["params"]["message"];
    EXPECT_NE(message.find(c.message["method"].get<std::string>() + " "),
              std::string::npos) << message;
    EXPECT_NE(message.find(" refused, nothing of it applied: " + c.why),
              std::string::npos) << message;
    // Where a change was refused, the client's text may be another now.
    EXPECT_EQ(message.find("open it again") != std::string::npos,
              c.message["method"] == "textDocument/didChange")
        << message;
    // The text and the version as they were: one jump, to X, version 1.
    std::vector<json> probe = Send(Notification(
        "textDocument/didChange",
        {{"textDocument", {{"uri", uri}}}, {"contentChanges", json::array()}}));
    ASSERT_EQ(probe.size(), 1u) << c.title;
    EXPECT_EQ(probe[0]["params"]["version"], 1) << c.title;
    ASSERT_EQ(probe[0]["params"]["diagnostics"].size(), 1u) << c.title;
    // X is at 11. Had the insert been applied, Y would stand there and X at 20, with two findings
    // instead of one.
    EXPECT_EQ(probe[0]["params"]["diagnostics"][0]["range"]["start"]["character"],
              11) << c.title;
  }
}

// Changes queued one behind another are all applied, and analysed once:
// the diagnostics go out for the newest text alone, and before the
// answer of a request that follows.
TEST_F(ServerTest, QueuedChangesArePublishedOnceForTheNewest) {
  Initialize();
  Open("\\<< \\>>");
  // The diagnostics of the open are still in the list and would spoil the count below.
  sent.clear();
  // Take is called directly, as Send would flush after each change and publish three times. Each
  // change inserts a jump at character 4, which pushes the earlier ones to the right.
  for (int version = 2; version <= 4; ++version)
    server.Take({Frame::kMessage,
                 Notification("textDocument/didChange",
                              {{"textDocument", {{"uri", "file:///p.txt"},
                                                 {"version", version}}},
                               {"contentChanges",
                                {{{"range", {{"start", {{"line", 0}, {"character", 4}}},
                                             {"end", {{"line", 0}, {"character", 4}}}}},
                                  {"text", "GOTOGL X "}}}}})
                     .dump()});
  EXPECT_TRUE(sent.empty());
  server.Take({Frame::kMessage,
               Request(2, "textDocument/documentSymbol",
                       {{"textDocument", {{"uri", "file:///p.txt"}}}})
                   .dump()});
  // The request had the waiting diagnostics sent first: version 4, with the three jumps to X of
  // the three changes, and then the answer.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["params"]["version"], 4);
  EXPECT_EQ(sent[0]["params"]["diagnostics"].size(), 3u);
  EXPECT_EQ(sent[1]["id"], 2);
  sent.clear();
  // The request has used up what was waiting, so a flush now has nothing to publish.
  server.Flush();
  EXPECT_TRUE(sent.empty());
}

// A document of more findings than an editor can list: the first 1,000
// in the order of position, those the reading made last included, and
// one more that counts the others and names the command that lists
// them.
TEST_F(ServerTest, DiagnosticsStopAtTheFirstThousand) {
  Initialize();
  std::string text = "GOTOGL A ";
  for (int i = 0; i < 1500; ++i)
    text += "\\>> ";
  json published = Open(text);
  const json& diagnostics = published["params"]["diagnostics"];
  // An ASSERT, since the entries are read by index below, and reading past the end of a const
  // array is undefined. The text has 1501 findings, the jump to A and 1500 closings; 1000 are
  // shown and the last entry counts the other 501.
  ASSERT_EQ(diagnostics.size(), 1001u);
  // The undefined label, found at the end, stands first.
  EXPECT_EQ(diagnostics[0]["code"], "undefined-label");
  for (std::size_t i = 1; i < 1000; ++i)
    ASSERT_EQ(diagnostics[i]["code"], "extra-close") << i;
  // Entry 999 is the 999th closing. Each takes 4 characters with its space and the first starts at
  // 9, so this one starts at 9 + 998 * 4 = 4001 and ends 3 later, at 4004.
  EXPECT_EQ(diagnostics[999]["range"]["end"]["character"], 9 + 999 * 4 - 1);
  const json& more = diagnostics[1000];
  EXPECT_EQ(more["code"], "findings-left-out");
  // Severity 3 is information in the protocol: the entry is a note on the list, not a finding of
  // the text.
  EXPECT_EQ(more["severity"], 3);
  EXPECT_EQ(more["message"],
            "501 more findings are not shown here, only the first 1000: "
            "VELDOR-check lists them all");
  EXPECT_EQ(more["range"]["start"], diagnostics[999]["range"]["end"]);
}

// Names are shown as the editor shows text: valid UTF-8 as it stands,
// control characters as their bytes.
TEST_F(ServerTest, NamesAreShownAsTheirCharacters) {
  Initialize({{"capabilities",
               {{"textDocument", {{"hover", {{"contentFormat", {"markdown"}}}}}}}}});
  // The literal is split before the 1 because a \x escape takes in all hex digits that follow. The
  // first name is an omega and a 1; the second holds two control characters, byte 01 and the
  // two-byte U+0085.
  json published = Open("\\<< GOTOGL \xCE\xA9" "1 GOTOGL a\x01\xC2\x85 \\>>");
  const json& diagnostics = published["params"]["diagnostics"];
  ASSERT_EQ(diagnostics.size(), 2u);
  // The lengths count bytes: 9 for the opening words, 2 for the omega, 1 for the digit and 3 for
  // the end make 15. In the second name each control byte becomes four characters, so 9 + 1 + 12 +
  // 3 make 25.
  EXPECT_EQ(diagnostics[0]["message"].get<std::string>().substr(0, 15),
            "no label \xCE\xA9" "1 in");
  EXPECT_EQ(diagnostics[1]["message"].get<std::string>().substr(0, 25),
            "no label a\\x01\\xC2\\x85 in");
  std::vector<json> hover =
      Send(Request(2, "textDocument/hover",
                   {{"textDocument", {{"uri", "file:///p.txt"}}},
                    {"position", {{"line", 0}, {"character", 11}}}}));
  ASSERT_EQ(hover.size(), 1u);
  EXPECT_EQ(hover[0]["result"]["contents"]["value"].get<std::string>().substr(0, 15),
            "no label `\xCE\xA9" "1` ");
}

// A token longer than 16 MiB stops the reading: its diagnostic is sent,
// with its code, and the outline's last segment ends where the reading
// stopped, not before it starts.
TEST_F(ServerTest, ATokenOver16MiBIsReportedWithItsCode) {
  Initialize({{"capabilities",
               {{"textDocument",
                 {{"documentSymbol", {{"hierarchicalDocumentSymbolSupport", true}}}}}}}});
  // The token is one byte over the limit and stands on a line of its own, behind a complete
  // program.
  json published = Open("\\<< GLABEL A \\>>\n" +
                        std::string((std::size_t{16} << 20) + 1, 'x'));
  const json& diagnostics = published["params"]["diagnostics"];
  ASSERT_EQ(diagnostics.size(), 1u);
  // value gives an empty string where there is no code, so a missing one fails the check; [] on a
  // const object would be undefined then.
  EXPECT_EQ(diagnostics[0].value("code", ""), "token-too-long");
  EXPECT_EQ(diagnostics[0]["severity"], 1);
  std::vector<json> symbols =
      Send(Request(2, "textDocument/documentSymbol",
                   {{"textDocument", {{"uri", "file:///p.txt"}}}}));
  ASSERT_EQ(symbols.size(), 1u);
  const json& result = symbols[0]["result"];
  ASSERT_EQ(result.size(), 2u);
  for (const json& symbol : result) {
    const json& range = symbol["range"];
    // Compared as pairs, line first, so a range may end at a smaller character as long as it is on
    // a later line.
    EXPECT_LE(std::make_pair(range["start"]["line"].get<int>(),
                             range["start"]["character"].get<int>()),
              std::make_pair(range["end"]["line"].get<int>(),
                             range["end"]["character"].get<int>()))
        << symbol.dump();
  }
  // The first line is 16 characters long, so the last segment ends right behind its closing,
  // before the token that stopped the reading.
  EXPECT_EQ(result[1]["range"]["end"]["character"], 16);
}

TEST_F(ServerTest, FoldsOfProgramsNestedOnOneLineEndWhereTheyClose) {
  // Ends that come back down the line, a \>> first on its line, a string
  // over two lines, a character of two bytes; whole lines or exact.
  const std::string text =
      "\\<< A \\<< B \\<< C\r\n  \\>> D \\>> \"s\nt\" \\>>\n\\<< \xC3\xA9 \\<<\n \\>> \\>>";
  const struct {
    bool line_folding_only;
    const char* folds;
  } cases[] = {
      {false,
       R"([{"endCharacter":3,"endLine":2,"startCharacter":0,"startLine":0},)"
       R"({"endCharacter":8,"endLine":1,"startCharacter":6,"startLine":0},)"
       R"({"endCharacter":2,"endLine":1,"startCharacter":12,"startLine":0},)"
       R"({"endCharacter":2,"endLine":2,"startCharacter":12,"startLine":1},)"
       R"({"endCharacter":5,"endLine":4,"startCharacter":0,"startLine":3},)"
       R"({"endCharacter":1,"endLine":4,"startCharacter":6,"startLine":3}])"},
      {true,
       R"([{"endLine":2,"startLine":0},{"endLine":1,"startLine":0},)"
       R"({"endLine":2,"startLine":1},{"endLine":4,"startLine":3}])"},
  };
  // By whole lines six folds become four. The program opened at 0:12 and the one at 3:6 have their
  // closing first on the next line, so they would end on the line they start on, and are left out.
  for (const auto& c : cases) {
    // A new server for each case, as the client's folding option comes with initialize, which is
    // accepted once.
    server = Server([this](const std::string& body) { sent.push_back(json::parse(body)); });
    Initialize({{"capabilities",
                 {{"textDocument",
                   {{"foldingRange", {{"lineFoldingOnly", c.line_folding_only}}}}}}}});
    Open(text);
    std::vector<json> out = Send(Request(
        2, "textDocument/foldingRange", {{"textDocument", {{"uri", "file:///p.txt"}}}}));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]["result"], json::parse(c.folds)) << c.line_folding_only;
  }
}

}  // namespace
