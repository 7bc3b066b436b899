/*
 * Starts real Prosody servers in a scratch folder and checks them from outside, by a plain socket
 * on the client port, and from inside, by the console and the account calls. The long test follows
 * one server through its life: start beside another, accounts added and refused, restart, removal
 * of an account, stop. The order matters, since the checks after the restart look for accounts
 * registered before it.
 */
#include "tools/messaging/ProsodyServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;
using messaging::ProsodyOptions;
using messaging::ProsodyServer;

fs::path scratchFolder() {
  // mkdtemp writes the unique name over the six X characters, so it needs a string it may change.
  // On failure the path is empty, which the caller checks before using it.
  std::string name = (fs::current_path() / "prosody-XXXXXX").string();
  if (!mkdtemp(name.data())) return {};
  return name;
}

// Opens a stream on the client port and returns the server's first answer.
std::string greeting(int port, const std::string& domain) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  // If nobody listens on the port, the answer stays empty. The check after the server's stop
  // relies on that.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string open = "<?xml version='1.0'?><stream:stream to='" + domain +
                             "' xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>";
    if (write(fd, open.data(), open.size()) == static_cast<ssize_t>(open.size())) {
      char buffer[4096];
      // A stream may hand over the answer in pieces, so reading goes on until the closing tag of
      // the features has arrived. A closed connection or a read error ends the loop with what has
      // come so far.
      while (answer.find("</stream:features>") == std::string::npos) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        answer.append(buffer, n);
      }
    }
  }
  close(fd);
  return answer;
}

TEST(ProsodyServer, ServesItsDomainOnLoopbackAndKeepsAccountsAcrossARestart) {
  const fs::path folder = scratchFolder();
  ASSERT_FALSE(folder.empty());
  ProsodyOptions options;
  options.folder = folder;
  options.admins = {"service@vavo.test"};
  std::string error;
  auto server = ProsodyServer::start(options, &error);
  ASSERT_TRUE(server) << error;
  // A second server beside it takes other ports.
  ProsodyOptions otherOptions = options;
  // Needs a folder and a domain of its own, since the other options are copied from the first
  // server.
  otherOptions.folder = folder / "other";
  otherOptions.domain = "other.test";
  auto other = ProsodyServer::start(otherOptions, &error);
  ASSERT_TRUE(other) << error;
  EXPECT_NE(server->clientPort(), other->clientPort());
  EXPECT_NE(server->httpPort(), other->httpPort());
  EXPECT_EQ("groups.vavo.test", server->roomsDomain());
  EXPECT_EQ("upload.vavo.test", server->uploadDomain());

  const std::string features = greeting(server->clientPort(), "vavo.test");
  EXPECT_NE(std::string::npos, features.find("SCRAM-SHA-1")) << features;

  ASSERT_TRUE(server->registerAccount("1001", "secret-one", &error)) << error;
  ASSERT_TRUE(server->registerAccount("1002", "secret-two", &error)) << error;
  // A name that is taken is refused with an error that says so, and the existing account is not
  // replaced.
  EXPECT_FALSE(server->registerAccount("1001", "again", &error));
  EXPECT_NE(std::string::npos, error.find("exists")) << error;
  EXPECT_FALSE(server->registerAccount("bad name", "x", &error));
  std::string users;
  ASSERT_TRUE(server->console({"user", "list", "vavo.test"}, &users, &error)) << error;
  EXPECT_NE(std::string::npos, users.find("1001@vavo.test")) << users;

  // Noted before the restart, because clients that reconnect go back to the port they know: the
  // server must return on the same ones.
  const int clientPort = server->clientPort();
  const int httpPort = server->httpPort();
  ASSERT_TRUE(server->restart(&error)) << error;
  EXPECT_EQ(clientPort, server->clientPort());
  EXPECT_EQ(httpPort, server->httpPort());
  ASSERT_TRUE(server->console({"user", "list", "vavo.test"}, &users, &error)) << error;
  // Account 1002 was registered before the restart, so finding it here shows that accounts outlast
  // the process.
  EXPECT_NE(std::string::npos, users.find("1002@vavo.test")) << users;

  ASSERT_TRUE(server->removeAccount("1002", &error)) << error;
  ASSERT_TRUE(server->console({"user", "list", "vavo.test"}, &users, &error)) << error;
  EXPECT_EQ(std::string::npos, users.find("1002@vavo.test")) << users;

  // Read while the server still runs, to ask about that same process after the stop.
  const pid_t pid = server->pid();
  EXPECT_TRUE(server->stop());
  // Signal 0 sends nothing and just asks whether the process exists; a result other than 0 means
  // that it could not be found.
  EXPECT_NE(0, kill(pid, 0));  // gone
  EXPECT_TRUE(greeting(clientPort, "vavo.test").empty());
  fs::remove_all(folder);
}

TEST(ProsodyServer, SaysWhyItCannotStart) {
  // No folder is given, so the start has to fail with a null server and a reason in the error.
  ProsodyOptions options;
  std::string error;
  EXPECT_FALSE(ProsodyServer::start(options, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
