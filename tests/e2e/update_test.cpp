// --update against a local HTTPS server with a throw-away authority, certificate and signing key.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "captured_run.h"
#include "pty_session.h"
#include "sandbox.h"
#include "temp_dir.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const fs::path SCRIPTS = PLOK_TEST_SCRIPTS_DIR;
// The helper tools get this fixed environment and not the one of the test run, so a local PATH or
// language setting cannot change their results.
const std::vector<std::string> TOOL_ENVIRONMENT{"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};

// A missing file reads as an empty string; HttpsServer relies on that to notice that no port was
// announced.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns void because ASSERT_EQ leaves the function with a plain return. Both outputs of the tool
// go into the failure message.
void run_tool(std::vector<std::string> argv) {
  const CapturedRun run = run_captured({std::move(argv), TOOL_ENVIRONMENT, {}});
  ASSERT_EQ(run.status, exited_with(0)) << run.out << run.err;
}

// The files of the update server; the HTTPS server serves this directory.
class Site {
 public:
  // Replaces what was there. Tests also call it while the server runs, to change the next answer.
  void put(const std::string& path, std::string_view content) const { dir_.write_file(path, content); }
  // Writes PATH.sig, signed for release `version`.
  void sign(const std::string& path, const fs::path& key, const std::string& version) const {
    // The version goes into the signature along with the script, so the same script signed for
    // another release does not pass.
    run_tool({"/bin/sh", (SCRIPTS / "sign_release.sh").string(), key.string(), (root() / path).string(), version});
  }
  // The server takes a file PATH.redirect as the order to redirect PATH. As long as it exists, a
  // test cannot count on a plain file of that name being served.
  void redirect(const std::string& path, const std::string& to) const { put(path + ".redirect", to); }
  const fs::path& root() const { return dir_.path(); }

 private:
  TempDir dir_;
};

// Runs the Python server as a child process for the object's lifetime. The server chooses its port
// and announces it through a file, and the constructor waits for that file. Tests check ready()
// before using address(), since a failed start is only visible there.
class HttpsServer {
 public:
  HttpsServer(const fs::path& keys, const Site& site) {
    const fs::path port_file = state_.path() / "port";
    const std::vector<std::string> argv{"/usr/bin/python3", (SCRIPTS / "https_file_server.py").string(),
                                        (keys / "server.pem").string(), (keys / "server.key").string(),
                                        site.root().string(), port_file.string()};
    // The pointers refer to the strings in argv, which therefore has to live until the spawn is
    // done. The array ends with a null pointer, as posix_spawn expects.
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    char* env[] = {nullptr};
    // With -1 neither the waiting loop below nor the destructor touches a process.
    if (posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), env) != 0) pid_ = -1;
    const auto deadline = std::chrono::steady_clock::now() + test_support::DEADLINE;
    // Ends when the port is announced or the deadline is over, and does not start at all when the
    // spawn failed.
    while (pid_ > 0 && !fs::exists(port_file) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Without the file this stays empty, and ready() reports false.
    port_ = read_text(port_file);
  }
  ~HttpsServer() {
    // The guard is vital: kill with -1 would signal all processes the user may signal, and with 0
    // the test's own group.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Waiting collects the child, so no zombie remains, and it has ended before the directory with
    // its port file is destroyed along with the members.
    waitpid(pid_, nullptr, 0);
  }
  // A copy would stop and wait for the same process a second time.
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  std::string address() const { return "https://127.0.0.1:" + port_; }
  bool ready() const { return !port_.empty(); }

 private:
  TempDir state_;
  pid_t pid_ = -1;
  std::string port_;
};

// Accepts connections into its backlog and never says a word.
class SilentServer {
 public:
  SilentServer() {
    // Close-on-exec keeps the programs started by the tests from inheriting the listening socket.
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still 0 at this point, which lets the kernel pick a free one; getsockname below
    // reads it back.
    bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
    // The kernel completes connections for the backlog without any accept, so a client gets
    // connected and then waits for a TLS answer that does not come.
    listen(fd_, 8);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { close(fd_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  std::string address() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// The closing words of a download failure. They repeat the server's address, which differs from
// run to run because of the port.
std::string failure_end(const std::string& server) {
  return "\n\nIs your internet connection working? Are you able to access " + server + " ?\n";
}

// The pair of versions needs a comparison by number: as text, 1.0.10 would sort before 1.0.3 and
// no update would be offered. There is no line end, since the answer is typed on the same line.
const std::string OFFER = "There is an update available!\nDo you want to update from 1.0.3 to 1.0.10? (y/n) ";
const std::string BAD_SIGNATURE = "Update failed: the installation script's signature is not valid. Nothing was run.\n";
// Each command shows one thing in the output: that the script ran, where its standard error goes,
// which directory it runs in, and that its own exit code is not passed on.
const std::string SCRIPT = "echo plok-update-marker\necho to-standard-error >&2\npwd\nexit 3\n";

// The keys are shared by the whole suite, while sandbox and site are new for each test. A test
// usually starts an HttpsServer on site_, fills the site, and runs plok_update() against the
// server's address; the environment set there makes plok accept the test authority and signing
// key.
class Update : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys_ = std::make_unique<TempDir>();
    run_tool({"/bin/sh", (SCRIPTS / "make_update_keys.sh").string(), keys_->path().string()});
  }
  // Releases the key directory when the suite ends and does not leave it to the destruction of
  // static objects.
  static void TearDownTestSuite() { keys_.reset(); }

  static fs::path keys() { return keys_->path(); }
  static std::string public_key() {
    // The line end is cut off because the key becomes the value of an environment variable and is
    // later compared as part of a single output line.
    std::string key = read_text(keys() / "signing.pub");
    while (!key.empty() && key.back() == '\n') key.pop_back();
    return key;
  }

  Command plok_update(const std::string& server, const char* binary = PLOK_RELEASE_1_0_3_BINARY) const {
    // The sandbox environment comes first, and the three settings for server, authority and
    // signing key are added to it.
    Command command{{binary, "--update"}, sandbox_.environment(), sandbox_.work()};
    command.env.push_back("PLOK_UPDATE_SERVER=" + server);
    command.env.push_back("PLOK_UPDATE_CA_FILE=" + (keys() / "ca.pem").string());
    command.env.push_back("PLOK_UPDATE_PUBLIC_KEY=" + public_key());
    return command;
  }

  // Serves `version` and a script signed for it at "/linux" (through a redirect).
  void serve_release(const std::string& version, const std::string& script = SCRIPT) const {
    site_.put("bin/version.txt", version);
    site_.put("releases/install.sh", script);
    site_.redirect("linux", "/releases/install.sh");
    site_.put("linux.sig", "");
    // Signed only after the script has been written, because the signature covers its content.
    site_.sign("releases/install.sh", keys() / "signing.pem", version);
    // plok asks for /linux.sig, the name before the redirect, so the signature made beside the
    // real script is copied to that name.
    fs::copy_file(site_.root() / "releases/install.sh.sig", site_.root() / "linux.sig",
                  fs::copy_options::overwrite_existing);
  }

  // Used after a run to show that plok has removed the files it downloaded.
  bool temporary_directory_is_empty() const { return fs::is_empty(sandbox_.tmp()); }

  static std::unique_ptr<TempDir> keys_;
  Sandbox sandbox_;
  Site site_;
};

std::unique_ptr<TempDir> Update::keys_;

TEST_F(Update, DevelopmentBuildRefusesWithoutAskingTheServer) {
  SilentServer server;  // contacting it would end in a time-out, not in this message
  const CapturedRun run = run_captured(plok_update(server.address(), PLOK_DEVELOPMENT_BINARY));
  EXPECT_EQ(run.out, "Preventing update from local \"dev\" version.\n");
  EXPECT_EQ(run.status, exited_with(1));
}

TEST_F(Update, VersionsAnsweredWithoutAsking) {
  // Blanks around the served version do not count. An equal version ends with status 0, while an
  // older one or a text that is no version ends with 1.
  struct Case {
    const char* served;
    std::string expected;
    int status;
  } const cases[] = {
      {" 1.0.3\n", "You already have the latest version (1.0.3).\n", 0},
      {"1.0.2", "Local version (1.0.3) is newer than version on server (1.0.2). What did you do? :O\n", 1},
      {"<html>oops</html>", "Update failed: the server's version text is not a release number.\n", 1},
  };
  HttpsServer server(keys(), site_);
  ASSERT_TRUE(server.ready());
  for (const auto& c : cases) {
    site_.put("bin/version.txt", c.served);
    // A "y" is waiting although no question is expected, so an offer made by mistake would be
    // accepted and change the output.
    const CapturedRun run = run_captured(plok_update(server.address()), "y\n");
    EXPECT_EQ(run.out, c.expected) << c.served;
    EXPECT_EQ(run.status, exited_with(c.status)) << c.served;
  }
}

TEST_F(Update, SameReleaseSpelledDifferentlyGoesOnWithStartUp) {
  HttpsServer server(keys(), site_);
  ASSERT_TRUE(server.ready());
  // Equal to 1.0.3 by number but not as text. This gives neither an offer nor the message about
  // the latest version: plok starts as usual and, having no file to open, prints its usage.
  site_.put("bin/version.txt", "1.0.3.0");
  const CapturedRun run = run_captured(plok_update(server.address()));
  EXPECT_EQ(run.out, "This is plok - a handy editor (version 1.0.3).\nI need a file to open. Run me like this:\n\n"
                     "  plok <file>\n\n");
  EXPECT_EQ(run.status, exited_with(0));
}

TEST_F(Update, DeclinedOfferRunsNothing) {
  HttpsServer server(keys(), site_);
  ASSERT_TRUE(server.ready());
  serve_release("1.0.10");
  // Only a single y accepts. A whole "yes", a bare Enter and the end of the input all decline, and
  // declining is a success with status 0.
  for (const char* answer : {"n\n", "yes\n", "\n", ""}) {
    const CapturedRun run = run_captured(plok_update(server.address()), answer);
    const std::string line_end = *answer == '\0' ? "\n" : "";  // input ended without an Enter
    EXPECT_EQ(run.out, OFFER + line_end + "Aborting update.\n") << '"' << answer << '"';
    EXPECT_EQ(run.status, exited_with(0));
  }
}

TEST_F(Update, AcceptedOfferRunsTheSignedScriptInTheTemporaryDirectory) {
  HttpsServer server(keys(), site_);
  ASSERT_TRUE(server.ready());
  serve_release("1.0.10");
  // Blanks around the answer and its case are ignored.
  const CapturedRun run = run_captured(plok_update(server.address()), " Y \n");
  // The script's own failure (exit 3) still ends the update with status 0.
  EXPECT_EQ(run.out, OFFER + "Downloading installation script.\nCalling installation script.\n\n"
                         "plok-update-marker\nto-standard-error\n" + sandbox_.tmp().string() + "\n\n");
  EXPECT_EQ(run.status, exited_with(0));
  // The script was stored in this directory and ran there, so an empty one shows that it was
  // removed afterwards.
  EXPECT_TRUE(temporary_directory_is_empty());
}

TEST_F(Update, ScriptWithoutAValidSignatureIsNeverRun) {
  HttpsServer server(keys(), site_);
  ASSERT_TRUE(server.ready());
  const TempDir other_key;
  // A key of the same kind gives a signature that is correct in form; only the signer is wrong.
  run_tool({"/usr/bin/openssl", "genpkey", "-algorithm", "ed25519", "-out", (other_key.path() / "k.pem").string()});
  // Each entry spoils one thing in an otherwise valid release, so a refusal can be traced to that
  // one cause.
  const std::vector<std::function<void()>> faults{
      [&] { site_.sign("linux", other_key.path() / "k.pem", "1.0.10"); },  // signed by someone else
      [&] { site_.put("linux", SCRIPT + "echo tampered\n"); },            // changed after signing
      [&] { site_.put("linux.sig", "not base64 at all"); },                // garbage
      [&] { site_.sign("linux", keys() / "signing.pem", "1.0.9"); },       // an older release's pair
      [&] { site_.sign("linux", keys() / "signing.pem", "1.0.10.0"); },    // another spelling
  };
  for (std::size_t i = 0; i < faults.size(); ++i) {
    // Rebuilds the whole release, so nothing of the previous fault is left.
    serve_release("1.0.10");
    // Without the redirect the server delivers the file linux itself, which the faults can then
    // change directly. It is written and signed anew below.
    fs::remove(site_.root() / "linux.redirect");
    site_.put("linux", SCRIPT);
    site_.sign("linux", keys() / "signing.pem", "1.0.10");
    faults[i]();
    const CapturedRun run = run_captured(plok_update(server.address()), "y\n");
    // The offer and the download still happen; the refusal comes after them, and the script's
    // marker is absent from the output.
    EXPECT_EQ(run.out, OFFER + "Downloading installation script.\n" + BAD_SIGNATURE) << "fault " << i;
    EXPECT_EQ(run.status, exited_with(1)) << "fault " << i;
    EXPECT_TRUE(temporary_directory_is_empty()) << "fault " << i;
  }
}

TEST_F(Update, AMissingOrUnreachableSignatureSaysSo) {
  HttpsServer server(keys(), site_);
  ASSERT_TRUE(server.ready());
  serve_release("1.0.10");
  // A 404 for the signature gets a message of its own, without the question about the internet
  // connection.
  fs::remove(site_.root() / "linux.sig");
  CapturedRun run = run_captured(plok_update(server.address()), "y\n");
  EXPECT_EQ(run.out, OFFER + "Downloading installation script.\n"
                              "Update failed: the server has no signature for the installation script "
                              "(/linux.sig: 404 Not Found). Nothing was run.\n");
  EXPECT_EQ(run.status, exited_with(1));

  // A file PATH.status makes the server answer PATH with that code. Unlike 404, a 503 does not say
  // that the signature is absent, so it is reported as a general download failure.
  site_.put("linux.sig.status", "503");
  run = run_captured(plok_update(server.address()), "y\n");
  EXPECT_TRUE(run.out.starts_with(OFFER + "Downloading installation script.\n"
                                           "Update failed with the following error:\n\n")) << run.out;
  EXPECT_NE(run.out.find("503"), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with(failure_end(server.address()))) << run.out;
  EXPECT_EQ(run.status, exited_with(1));
  EXPECT_TRUE(temporary_directory_is_empty());
}

TEST_F(Update, SettingsFromTheEnvironmentAreNamedOnStandardError) {
  HttpsServer server(keys(), site_);
  ASSERT_TRUE(server.ready());
  site_.put("bin/version.txt", "1.0.3");
  const CapturedRun run = run_captured(plok_update(server.address()));
  EXPECT_EQ(run.out, "You already have the latest version (1.0.3).\n");
  // The three lines come in this order and on standard error, so standard output holds just the
  // answer checked above.
  EXPECT_EQ(run.err, "Using PLOK_UPDATE_SERVER from the environment: " + server.address() + "\n" +
                         "Using PLOK_UPDATE_CA_FILE from the environment: " + (keys() / "ca.pem").string() + "\n" +
                         "Using PLOK_UPDATE_PUBLIC_KEY from the environment: " + public_key() + "\n");
}

TEST_F(Update, AMissingAuthorityFileIsNamed) {
  SilentServer server;  // never reached: the file is looked at first
  Command command = plok_update(server.address());
  const std::string missing = (sandbox_.root() / "no-such-ca.pem").string();
  // The old entry is taken out first: with two entries of one name it would be open which of them
  // the program sees.
  std::erase_if(command.env, [](const std::string& entry) { return entry.starts_with("PLOK_UPDATE_CA_FILE="); });
  command.env.push_back("PLOK_UPDATE_CA_FILE=" + missing);
  const CapturedRun run = run_captured(command);
  EXPECT_EQ(run.out, "Update failed: cannot read the certificate authority file " + missing +
                         " (No such file or directory).\n");
  EXPECT_EQ(run.status, exited_with(1));
}

// What runs must be what was checked. Here sh is a stand-in that first does what an attacker
// who may write the temporary directory would do at the worst moment, after the check and just
// before sh reads the script: put their own script at its name, or their own directory at the
// name of the directory that holds it. Then it starts the real sh.
TEST_F(Update, AScriptSwappedAfterTheCheckIsNotWhatRuns) {
  HttpsServer server(keys(), site_);
  ASSERT_TRUE(server.ready());
  serve_release("1.0.10");
  const std::string tmp = sandbox_.tmp().string();
  // Ends in the redirection sign, so each swap below appends the file to write to. The doubled
  // backslash leaves \n for printf to turn into a line end.
  const std::string evil = "printf 'echo RACE-WON\\n' >";
  // The first swap renames a new file over the script's name; the second moves the whole directory
  // aside and builds another one under its name.
  const std::string swaps[] = {
      "for f in " + tmp + "/plok-*/linux; do " + evil + " \"$f.new\" && /bin/mv -f \"$f.new\" \"$f\"; done",
      "for d in " + tmp + "/plok-*; do /bin/mv \"$d\" \"$d.old\" && /bin/mkdir \"$d\" && " + evil +
          " \"$d/linux\"; done",
  };
  for (const std::string& swap : swaps) {
    fs::remove(sandbox_.bin() / "sh");
    const fs::path swapped_marker = sandbox_.root() / "swapped";
    // Removed before each run, so the marker found later belongs to this swap.
    fs::remove(swapped_marker);
    // The marker is written after the swap and before the real sh takes over with the same
    // arguments.
    std::ofstream(sandbox_.bin() / "sh") << "#!/bin/sh\n" << swap << "\n: > " << swapped_marker.string()
                                        << "\nexec /bin/sh \"$@\"\n";
    fs::permissions(sandbox_.bin() / "sh", fs::perms::owner_all);
    const CapturedRun run = run_captured(plok_update(server.address()), "y\n");
    EXPECT_TRUE(fs::exists(swapped_marker)) << swap;
    EXPECT_EQ(run.out.find("RACE-WON"), std::string::npos) << swap << '\n' << run.out;
    // Refusing to run is not enough: the checked script itself must still have run.
    EXPECT_NE(run.out.find("plok-update-marker"), std::string::npos) << swap << '\n' << run.out;
    EXPECT_EQ(run.status, exited_with(0));
    // The swaps can leave moved or replaced directories behind, and the pattern plok-* of the next
    // run would match them too.
    for (const auto& entry : fs::directory_iterator(sandbox_.tmp())) fs::remove_all(entry.path());
  }
}

// Ctrl+C reaches plok and the script from the terminal; a termination request sent to plok alone
// is passed on to the script (which would otherwise keep it waiting for half a minute). Either
// way the script's file goes, and plok ends as the signal says.
TEST_F(Update, EndingTheUpdateWhileTheScriptRunsLeavesNoFileBehind) {
  HttpsServer server(keys(), site_);
  ASSERT_TRUE(server.ready());
  const fs::path started = sandbox_.root() / "started";
  // The script reports its start through a file. exec then puts sleep in the place of the shell,
  // so a signal sent to the script's process reaches sleep directly.
  serve_release("1.0.10", ": > " + started.string() + "\nexec /bin/sleep 30\n");
  struct Case {
    int signal;
    std::function<void(PtySession&)> send;
  } const cases[] = {
      {SIGINT, [](PtySession& session) { session.type("\x03"); }},
      {SIGTERM, [](PtySession& session) { session.send_signal(SIGTERM); }},
  };
  for (const auto& c : cases) {
    fs::remove(started);
    PtySession session(plok_update(server.address()), TermSize{24, 80});
    ASSERT_TRUE(session.wait_for_text("(y/n)")) << session.report();
    // A terminal's Enter key sends a carriage return, not a line feed.
    session.type("y\r");
    const auto deadline = std::chrono::steady_clock::now() + test_support::DEADLINE;
    // The signal must arrive while the script is running; sent earlier it would hit the download
    // instead.
    while (!fs::exists(started) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(started)) << session.report();
    EXPECT_FALSE(temporary_directory_is_empty()) << "the script's file is there while it runs";
    c.send(session);
    const auto status = session.wait_exit();
    ASSERT_TRUE(status) << session.report();
    // Here plok is ended by the signal itself, unlike the editor, which exits with 128 plus the
    // number.
    EXPECT_FALSE(status->exited) << c.signal;
    EXPECT_EQ(status->signal, c.signal);
    EXPECT_TRUE(temporary_directory_is_empty()) << c.signal;
  }
}

TEST_F(Update, UntrustedCertificateAndMissingFilesAreDownloadFailures) {
  HttpsServer server(keys(), site_);
  ASSERT_TRUE(server.ready());
  // Without the test authority the server's certificate is not trusted.
  site_.put("bin/version.txt", "1.0.10");
  Command untrusted = plok_update(server.address());
  // Without this setting plok falls back on the system's authorities, which do not know the one
  // made for the test.
  std::erase_if(untrusted.env, [](const std::string& entry) { return entry.starts_with("PLOK_UPDATE_CA_FILE="); });
  CapturedRun run = run_captured(untrusted);
  EXPECT_TRUE(run.out.starts_with("Update failed with the following error:\n\n")) << run.out;
  EXPECT_NE(run.out.find("certificate"), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with(failure_end(server.address()))) << run.out;
  EXPECT_EQ(run.status, exited_with(1));

  fs::remove(site_.root() / "bin/version.txt");
  // The address is given with a slash at its end, yet the message checked below names it without
  // one.
  run = run_captured(plok_update(server.address() + "/"));
  EXPECT_TRUE(run.out.starts_with("Update failed with the following error:\n\n")) << run.out;
  EXPECT_NE(run.out.find("404"), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with(failure_end(server.address()))) << run.out;
  EXPECT_EQ(run.status, exited_with(1));
}

// The one slow test: it waits out the ten-second limit once.
TEST_F(Update, ServerThatNeverAnswersTimesOut) {
  // The connection itself succeeds, so it is the missing answer and not a refused connection that
  // ends the attempt.
  SilentServer server;
  const CapturedRun run = run_captured(plok_update(server.address()));
  EXPECT_TRUE(run.out.starts_with("Update failed with the following error:\n\n")) << run.out;
  // curl's own words: the limit of 10 s ran out (a few milliseconds late at most).
  EXPECT_TRUE(std::regex_search(run.out, std::regex("timed out after 100[0-9]{2} milliseconds"))) << run.out;
  EXPECT_TRUE(run.out.ends_with(failure_end(server.address()))) << run.out;
  EXPECT_EQ(run.status, exited_with(1));
}

// A machine without the system's certificate bundle (ca-certificates not installed), made in a
// mount namespace that hides /etc/ssl/certs.
const std::string SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt";

// Wraps a command so that it runs where /etc/ssl/certs is empty. Environment and working directory
// are taken over from the original, and the mount is visible only in the new namespace, not to the
// rest of the machine.
Command without_system_certificates(const Command& command) {
  Command hidden = command;
  hidden.argv = {"/usr/bin/unshare", "--mount"};
  // Without root a user namespace grants the mount.
  if (getuid() != 0) hidden.argv.push_back("--map-root-user");
  // If the directory does not exist there is nothing to hide. If the mount fails, 97 ends the run,
  // so the command cannot start with the certificates still visible.
  hidden.argv.insert(hidden.argv.end(), {"--", "/bin/sh", "-c",
                     "[ ! -d /etc/ssl/certs ] || /bin/mount -t tmpfs none /etc/ssl/certs || exit 97; exec \"$0\" \"$@\""});
  // After the script text, sh takes the first word as $0 and the rest as $@. The exec above thus
  // starts the original program with its arguments unchanged, blanks included.
  hidden.argv.insert(hidden.argv.end(), command.argv.begin(), command.argv.end());
  return hidden;
}

// Tries the wrapping on a harmless command first. Where unshare is not installed or the system
// refuses the namespace, the answer is false and the test is skipped.
bool can_hide_system_certificates() {
  const Command probe{{"/bin/sh", "-c", "test -x /usr/bin/unshare"}, TOOL_ENVIRONMENT, {}};
  if (run_captured(probe).status != exited_with(0)) return false;
  // Succeeds only if the namespace could be made and the bundle is really gone inside it.
  const CapturedRun run = run_captured(without_system_certificates(
      {{"/bin/sh", "-c", "test ! -e " + SYSTEM_BUNDLE}, TOOL_ENVIRONMENT, {}}));
  return run.status == exited_with(0);
}

TEST_F(Update, MissingSystemBundleIsNoErrorWithAnAuthorityOfItsOwn) {
  if (!can_hide_system_certificates()) GTEST_SKIP() << "no mount namespace to hide " << SYSTEM_BUNDLE << " in";
  HttpsServer server(keys(), site_);
  ASSERT_TRUE(server.ready());
  site_.put("bin/version.txt", "1.0.3");
  CapturedRun run = run_captured(without_system_certificates(plok_update(server.address())));
  EXPECT_EQ(run.out, "You already have the latest version (1.0.3).\n");
  EXPECT_EQ(run.status, exited_with(0));

  // With neither, the failure names the missing file before any connection.
  Command neither = without_system_certificates(plok_update(server.address()));
  // The wrapped command still carries the environment of the original, so the setting can be
  // removed here as in the other tests.
  std::erase_if(neither.env, [](const std::string& entry) { return entry.starts_with("PLOK_UPDATE_CA_FILE="); });
  run = run_captured(neither);
  // The whole output is compared, so the named file and the package to install are part of what
  // must stay the same.
  EXPECT_EQ(run.out, "Update failed with the following error:\n\nThe system's certificate file " + SYSTEM_BUNDLE +
                         " does not exist; install the package ca-certificates." + failure_end(server.address()));
  EXPECT_EQ(run.status, exited_with(1));
}

}  // namespace
}  // namespace e2e
