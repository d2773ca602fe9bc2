// The server's lifecycle and its answers to what is no proper message:
// each answered as the protocol says, and the server going on.
#include "lsp/server.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class ServerTest : public ::testing::Test {
 protected:
  ServerTest() : server([this](const std::string& body) {
                   sent.push_back(json::parse(body));
                 }) {}

  // Sends `body` as one message and gives what the server sent for it.
  std::vector<json> Send(const std::string& body) {
    sent.clear();
    server.Take({Frame::kMessage, body});
    return sent;
  }
  std::vector<json> Send(const json& message) { return Send(message.dump()); }

  json Request(int id, const std::string& method, json params = json::object()) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
  }
  json Notification(const std::string& method, json params = json::object()) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
  }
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
    return out.size() == 1 ? out[0] : json();
  }

  // The error code of the only answer, or 0.
  static int ErrorOf(const std::vector<json>& out) {
    if (out.size() != 1 || !out[0].contains("error"))
      return 0;
    return out[0]["error"]["code"].get<int>();
  }

  std::vector<json> sent;
  Server server;
};

TEST_F(ServerTest, RequestsBeforeInitializeAreRefusedAndNotificationsDropped) {
  EXPECT_EQ(ErrorOf(Send(Request(7, "textDocument/hover"))), kServerNotInitialized);
  EXPECT_TRUE(Open("\\<< GOTOGL X").is_null());
  std::vector<json> out = Send(Request(1, "initialize", {{"capabilities", json::object()}}));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]["result"]["capabilities"]["positionEncoding"], "utf-16");
  EXPECT_EQ(ErrorOf(Send(Request(2, "initialize"))), kInvalidRequest);
}

TEST_F(ServerTest, WhatIsNoProperMessageIsAnsweredAndTheServerGoesOn) {
  Initialize();
  struct Case {
    const char* title;
    std::string body;
    int code;  // 0: no answer
    json id;
  };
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
      {"a change that cannot be read",
       R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///p.txt"},"contentChanges":[{"range":7,"text":"x"}]}})",
       0, nullptr},
      {"a response to nothing asked", R"({"jsonrpc":"2.0","id":99,"result":null})", 0,
       nullptr},
  };
  Open("\\<< \\>>");
  for (const Case& c : cases) {
    std::vector<json> out = Send(c.body);
    if (c.code == 0) {
      EXPECT_TRUE(out.empty()) << c.title;
      continue;
    }
    EXPECT_EQ(ErrorOf(out), c.code) << c.title;
    if (!out.empty()) {
      EXPECT_EQ(out[0]["id"], c.id) << c.title;
    }
  }
  sent.clear();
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
  EXPECT_EQ(ErrorOf(Send(Request(3, "textDocument/hover"))), kInvalidRequest);
  EXPECT_FALSE(server.done());
  Send(Notification("exit"));
  EXPECT_TRUE(server.done());
  EXPECT_EQ(server.exit_status(), 0);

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
  json published = Open("\\<< GOTOGL START GOTOGL GO \\>>");
  ASSERT_EQ(published["params"]["diagnostics"].size(), 1u);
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
  EXPECT_EQ(published["params"]["diagnostics"], json::array());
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
  for (const auto& c : cases) {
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
