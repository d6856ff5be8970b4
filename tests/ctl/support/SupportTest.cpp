// hotfixctl support: what is in the archive, and what never is.

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ctl/ControlTest.h"
#include "ctl/Schema.h"
#include "support/Judge.h"
#include "support/Proves.h"
#include "support/TemporaryFolder.h"

namespace installer::cli {
namespace {

using nlohmann::json;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

constexpr const char* kArchive = "/tmp/out.tar.gz";
constexpr const char* kKept = "/var/lib/hotfix/20261122T153012.045Z-Quillmere";

class SupportTest : public ControlTest {
 protected:
  RunResult support(std::vector<std::string> arguments = {"-o", kArchive}) {
    arguments.insert(arguments.begin(), "support");
    return control(arguments);
  }

  // Path -> bytes of what another program unpacks from the archive.
  std::map<std::string, std::string> unpacked(const std::string& archive = kArchive) {
    const test::TemporaryFolder folder;
    const test::JudgeVerdict verdict = test::askJudge(folder.path(),
                                                      "python3 -c 'import shutil, sys\n"
                                                      "shutil.unpack_archive(sys.argv[1])' " +
                                                          _sandbox.host(archive));
    EXPECT_EQ(0, verdict.status) << verdict.output;
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
      if (entry.is_regular_file()) {
        const std::string path = entry.path().lexically_relative(folder.path());
        files[path] = folder.content(path);
      }
    return files;
  }
  std::string unpacked(const std::map<std::string, std::string>& files, const std::string& entry) {
    const auto found = files.find("hotfix-support/" + entry);
    EXPECT_NE(files.end(), found) << entry;
    return found == files.end() ? "" : found->second;
  }
  // What the index in the archive tells of an entry.
  json indexed(const std::string& entry, const std::string& archive = kArchive) {
    const json index = json::parse(unpacked(unpacked(archive), "index.json"), nullptr, false);
    for (const json& item : index.at("items"))
      if (item.at("entry") == entry) return item;
    ADD_FAILURE() << entry << " is not in the index";
    return {};
  }
  void keepRun(const std::string& folder = kKept) {
    _sandbox.writeFile(folder + "/install_trace.log", "kept trace\n");
    _sandbox.writeFile(folder + "/record.plist",
                       xmlList(ListValue::dictionary({{"ERROR_CODE", ListValue::integer(6)}})));
    _sandbox.writeFile(folder + "/plan.json", "{\"schema\": \"hotfixctl/plan/1\"}\n");
    _sandbox.writeFile(folder + "/result.json", "{\"schema\": \"hotfixctl/install/1\"}\n");
    _sandbox.writeFile(folder + "/output.txt", "kept output\n");
  }
  void makeSparse(const std::string& path, std::uintmax_t size) {
    if (!_sandbox.exists(path)) _sandbox.writeFile(path, "");
    std::filesystem::resize_file(_sandbox.host(path), size);
  }
};

// --- What is collected ---------------------------------------------------------------------------

TEST_F(SupportTest, EverythingOnTheListIsInTheArchive) {
  proves("SUPPORT-1");
  ASSERT_EQ(0, install().status);
  keepRun();
  registerProduct("Quillmere",
                  ListValue::dictionary({{"pathToProduct", ListValue::string(_instance.bundle)}}));

  const RunResult result = support();

  EXPECT_EQ(0, result.status) << result.out;
  EXPECT_EQ("", result.err);
  const auto files = unpacked();
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  const std::string kept = "hotfix-support/kept-runs/20261122T153012.045Z-Quillmere/";
  EXPECT_THAT(
      names,
      ElementsAre(
          "hotfix-support/index.json", "hotfix-support/instances/1/deploy/install.update.xml",
          "hotfix-support/instances/1/deploy/install.xml",
          "hotfix-support/instances/1/deploy/uninstall.hotfix.xml",
          "hotfix-support/instances/1/installInfo.plist", "hotfix-support/instances/1/listing.json",
          kept + "install_trace.log", kept + "output.txt", kept + "plan.json",
          kept + "record.plist", kept + "result.json", "hotfix-support/last-run/install_trace.log",
          "hotfix-support/last-run/record.plist", "hotfix-support/machine.json",
          "hotfix-support/registrations/Quillmere/framework.plist", "hotfix-support/status.json"));
  EXPECT_EQ(_sandbox.readFile(kTrace), unpacked(files, "last-run/install_trace.log"));
  EXPECT_EQ(_sandbox.readFile(_instance.deploy("install.xml")),
            unpacked(files, "instances/1/deploy/install.xml"));
  EXPECT_EQ(_sandbox.readFile(_instance.info()), unpacked(files, "instances/1/installInfo.plist"));
  EXPECT_THAT(unpacked(files, "last-run/record.plist"), HasSubstr("ERROR_CODE"));
  EXPECT_EQ("kept output\n", unpacked(files, kept.substr(15) + "output.txt"));
}

TEST_F(SupportTest, TheDoctorsReportIsInIt) {
  proves("SUPPORT-1");
  recordHotfix("1.5");
  _sandbox.writeFile(_instance.deploy(".hotfix-12"), "left over");
  _sandbox.writeFile(kMarker, "");

  ASSERT_EQ(0, support().status);

  const auto files = unpacked();
  const json report = ctl::test::judged(unpacked(files, "status.json"), "status-1");
  EXPECT_EQ("left-over-item", report.at("instances").at(0).at("findings").at(0).at("name"));
  const json machine = json::parse(unpacked(files, "machine.json"));
  EXPECT_EQ(true, machine.at("marker").at("exists"));
  EXPECT_EQ("Linux", machine.at("system").at("name"));
  EXPECT_EQ(0, machine.at("user"));
}

TEST_F(SupportTest, FoldersAreListedWithoutContents) {
  proves("SUPPORT-1");
  _sandbox.writeFile(_instance.deploy(".keystore"), "key store", 0640);
  _sandbox.giveTo(_instance.deploy(".keystore"), CliSandbox::kAlice, CliSandbox::kAdmin);
  _sandbox.writeFile(_instance.deploy("extras/a\nb"), "extra");
  _sandbox.makeLink(_instance.deploy("away"), "/root");
  _sandbox.makePipe(_instance.deploy("pipe"));

  ASSERT_EQ(0, support().status);

  const json listing = json::parse(unpacked(unpacked(), "instances/1/listing.json"));
  EXPECT_EQ(_instance.home(), listing.at("rcpHome"));
  std::map<std::string, json> entries;
  std::vector<std::string> folders;
  for (const json& folder : listing.at("folders")) {
    folders.push_back(folder.at("folder"));
    EXPECT_EQ(folder.at("folder") != "eclipse/links", folder.at("whole")) << "there are no links";
    for (const json& entry : folder.at("entries"))
      entries[folder.at("folder").get<std::string>() + ":" + entry.at("path").get<std::string>()] =
          entry;
  }
  EXPECT_THAT(folders,
              ElementsAre("", "deploy", "eclipse/links", "eclipse/plugins", "systemdata/.config"));
  const json store = entries["deploy:.keystore"];
  EXPECT_EQ("file", store.at("kind"));
  EXPECT_EQ("0640", store.at("mode"));
  EXPECT_EQ(CliSandbox::kAlice, store.at("owner"));
  EXPECT_EQ(CliSandbox::kAdmin, store.at("group"));
  EXPECT_EQ(9, store.at("size"));
  EXPECT_THAT(store.at("modified"), StartsWith("20"));
  EXPECT_EQ(5, entries["deploy:extras/a\nb"].at("size"));
  EXPECT_EQ("/root", entries["deploy:away"].at("target"));
  EXPECT_EQ("other", entries["deploy:pipe"].at("kind"));
  EXPECT_EQ("folder", entries[":deploy"].at("kind"));
}

TEST_F(SupportTest, InstancesThatAreNamedAreLookedAtAlone) {
  proves("SUPPORT-1");
  Instance other;
  other.bundle = "/Volumes/Away/Other.app";
  buildInstance(other);
  _sandbox.writeFile(other.deploy("install.xml"), "<other/>\n");

  ASSERT_EQ(0, support({"-o", kArchive, other.bundle}).status);

  const auto files = unpacked();
  EXPECT_EQ("<other/>\n", unpacked(files, "instances/1/deploy/install.xml"));
  EXPECT_FALSE(files.contains("hotfix-support/instances/2/deploy/install.xml"));
}

TEST_F(SupportTest, TheNewestKeptRunsAreTaken) {
  for (int number = 10; number < 22; ++number)
    keepRun("/var/lib/hotfix/20261122T1530" + std::to_string(number) + ".000Z-Q");

  ASSERT_EQ(0, support().status);

  const auto files = unpacked();
  const auto traces = std::count_if(files.begin(), files.end(), [](const auto& file) {
    return file.first.starts_with("hotfix-support/kept-runs/") && file.first.ends_with(".log");
  });
  EXPECT_EQ(10, traces);
  EXPECT_FALSE(files.contains("hotfix-support/kept-runs/20261122T153011.000Z-Q/install_trace.log"));
  EXPECT_TRUE(files.contains("hotfix-support/kept-runs/20261122T153021.000Z-Q/install_trace.log"));
}

// The turn's lock is behind all runs by its name, and closed to everybody but root.
TEST_F(SupportTest, WhatIsNoRunIsNotTakenForAKeptOne) {
  proves("SUPPORT-1");
  if (!CliSandbox::hasManyUsers()) GTEST_SKIP() << "there is one user only";
  for (int number = 10; number < 20; ++number)
    keepRun("/var/lib/hotfix/20261122T1530" + std::to_string(number) + ".000Z-Q");
  _sandbox.makeFolder("/var/lib/hotfix/lock", 0700);
  _sandbox.writeFile("/var/lib/hotfix/.DS_Store", "");
  _sandbox.setMode("/tmp", 01777);
  RunOptions options;
  options.user = CliSandbox::kBob;

  const RunResult result = control({"support", "-o", kArchive}, options);

  EXPECT_EQ(0, result.status) << result.out;
  EXPECT_THAT(result.out, Not(HasSubstr("lock")));
  EXPECT_THAT(result.out, HasSubstr("kept-runs/20261122T153010.000Z-Q/result.json"));
}

TEST_F(SupportTest, WithoutAnythingThereIsStillAnArchive) {
  _sandbox.remove("/Applications");

  EXPECT_EQ(0, support().status);

  EXPECT_THAT(unpacked(), SizeIs(3)) << "index, machine and status";
  EXPECT_EQ("missing", indexed("last-run/install_trace.log").at("fate"));
}

// --- What is shown -------------------------------------------------------------------------------

TEST_F(SupportTest, TheListIsShownAndNothingIsWritten) {
  proves("SUPPORT-2");
  const auto before = _sandbox.tree("/tmp");

  const RunResult result = support({"--list", "-o", kArchive});

  EXPECT_EQ(0, result.status);
  EXPECT_EQ("", result.err);
  EXPECT_THAT(result.out, AllOf(HasSubstr("last-run/install_trace.log"), HasSubstr(kTrace),
                                HasSubstr(_instance.deploy("uninstall.hotfix.xml"))));
  EXPECT_EQ(before, _sandbox.tree("/tmp"));
}

TEST_F(SupportTest, TheListComesBeforeTheArchiveIsWritten) {
  proves("SUPPORT-1");
  const std::string list = support({"--list"}).out;

  const RunResult result = support();

  EXPECT_THAT(result.out, StartsWith(list));
  EXPECT_THAT(result.out, HasSubstr("/tmp/out.tar.gz; 0 secrets were taken out."));
}

TEST_F(SupportTest, AnswersForProgramsKeepToTheirSchema) {
  proves("CTL-6");
  _sandbox.makePipe(kTrace);
  const json listed = ctl::test::judged(support({"--list", "--json"}).out, "support-1");
  EXPECT_TRUE(listed.at("archive").is_null());
  EXPECT_EQ("listed", listed.at("items").at(0).at("fate"));

  const RunResult result = support({"-o", kArchive, "--json"});

  EXPECT_EQ(1, result.status);
  const json told = ctl::test::judged(result.out, "support-1");
  EXPECT_EQ(1, told.at("status"));
  EXPECT_EQ(kArchive, told.at("archive"));
  EXPECT_EQ(result.out, unpacked(unpacked(), "index.json"));
}

// --- Secrets -------------------------------------------------------------------------------------

TEST_F(SupportTest, PlantedSecretsAreInNoFileOfTheArchive) {
  proves("SUPPORT-3");
  const std::string secret = "hidden-S3cret";
  const std::string lines = "a=1\npassword=" + secret + "\nhttps://user:" + secret +
                            "@host/\n-storepass " + secret + "\nAuthorization: Bearer " + secret +
                            "\n-----BEGIN PRIVATE KEY-----\n" + secret +
                            "\n-----END PRIVATE KEY-----\n";
  const ListValue list =
      ListValue::dictionary({{"dbPassword", ListValue::string(secret)},
                             {"site", ListValue::string("https://u:" + secret + "@host")},
                             {"pathToProduct", ListValue::string(_instance.bundle)}});
  const std::string manifest = "<m><site url=\"https://u:" + secret +
                               "@h/\"/><p name=\"token\" value=\"" + secret + "\"/><password>" +
                               secret + "</password></m>\n";
  keepRun();
  _sandbox.writeFile(
      kTrace, "Nov 22 15:00:00 h HotfixInstaller[1] <Error>: password=" + secret + "\n" + lines);
  _sandbox.writeFile(kPasteboard,
                     xmlList(ListValue::dictionary(
                         {{"ERROR_CODE", ListValue::integer(8)},
                          {"ERROR_DETAILS",
                           ListValue::array({ListValue::string("http://u:" + secret + "@h")})}})));
  _sandbox.writeFile(std::string(kKept) + "/install_trace.log", lines);
  _sandbox.writeFile(std::string(kKept) + "/output.txt", lines);
  _sandbox.writeFile(std::string(kKept) + "/record.plist", xmlList(list));
  _sandbox.writeFile(std::string(kKept) + "/plan.json",
                     "{\"diff\": \"+x/token=" + secret + "\", \"arguments\": [\"-password\", \"" +
                         secret + "\"]}");
  _sandbox.writeFile(std::string(kKept) + "/result.json", "{\"secret\": \"" + secret + "\"}");
  registerProduct("Quillmere", list);
  _sandbox.writeFile(_instance.info(), xmlList(list));
  for (const char* name : {"install.xml", "install.update.xml", "uninstall.hotfix.xml"})
    _sandbox.writeFile(_instance.deploy(name), manifest);
  // Names are told, too.
  registerProduct("token=" + secret, ListValue::dictionary({}));
  _sandbox.writeFile(_instance.deploy("extras/token=" + secret), "");
  _sandbox.makeLink(_instance.deploy("away"), "https://u:" + secret + "@host");
  // What is not collected at all.
  _sandbox.writeFile(_instance.deploy(".keystore"), secret);
  _sandbox.writeFile(_instance.customization(), "a/token=" + secret + "\n");
  _sandbox.writeFile(_instance.launcherProperties(), "password=" + secret + "\n");
  _sandbox.writeFile(_instance.data() + "/.config/secure_storage", secret);

  ASSERT_EQ(0, support().status);

  const auto files = unpacked();
  EXPECT_THAT(files, SizeIs(17)) << "the secrets stood in files that are collected";
  for (const auto& [name, bytes] : files) {
    EXPECT_THAT(bytes, Not(HasSubstr(secret))) << name;
    EXPECT_THAT(name, Not(HasSubstr(secret)));
  }
  EXPECT_EQ(2, indexed("instances/1/listing.json").at("redactions"));
  EXPECT_THAT(unpacked(files, "last-run/install_trace.log"), HasSubstr("password=[redacted]\na=1"));
  EXPECT_EQ(7, indexed("last-run/install_trace.log").at("redactions"));
}

TEST_F(SupportTest, WhatCannotBeSearchedForSecretsIsLeftOut) {
  proves("SUPPORT-3");
  keepRun();
  _sandbox.writeFile(_instance.deploy("install.xml"), std::string("\xFF\xFE<\0a\0/\0>\0", 10));
  // Where an element that is not closed ends nobody can say.
  _sandbox.writeFile(_instance.deploy("uninstall.hotfix.xml"),
                     "<m><password>a</pasword>hidden</password></m>\n");
  _sandbox.writeFile(_instance.info(), "no list");
  _sandbox.writeFile(std::string(kKept) + "/plan.json", "{\"cut\": ");

  EXPECT_EQ(1, support().status);

  for (const std::string entry :
       {"instances/1/deploy/install.xml", "instances/1/deploy/uninstall.hotfix.xml",
        "instances/1/installInfo.plist", "kept-runs/20261122T153012.045Z-Quillmere/plan.json"}) {
    EXPECT_EQ("left-out", indexed(entry).at("fate"));
    EXPECT_THAT(indexed(entry).at("reason"), HasSubstr("cannot be read as what it should be"));
    EXPECT_FALSE(unpacked().contains("hotfix-support/" + entry));
  }
}

// --- What is in the way --------------------------------------------------------------------------

TEST_F(SupportTest, LinksAreNotFollowed) {
  proves("SUPPORT-4");
  _sandbox.writeFile("/root/guarded", "<guarded/>\n");
  _sandbox.writeFile("/root/deploy/install.xml", "<guarded/>\n");
  _sandbox.makeLink(kTrace, "/root/guarded");
  _sandbox.remove(_instance.deploy(""));
  _sandbox.makeLink(_instance.home() + "/deploy", "/root/deploy");

  const RunResult result = support();

  EXPECT_EQ(1, result.status);
  EXPECT_THAT(result.out,
              HasSubstr("left out last-run/install_trace.log: \"" + std::string(kTrace)));
  for (const auto& [name, bytes] : unpacked()) EXPECT_THAT(bytes, Not(HasSubstr("guarded/>")));
  EXPECT_EQ("left-out", indexed("instances/1/deploy/install.xml").at("fate"));
  const json listing = json::parse(unpacked(unpacked(), "instances/1/listing.json"));
  EXPECT_EQ(false, listing.at("folders").at(1).at("read")) << "the deploy folder is a link";
}

TEST_F(SupportTest, WhatIsNoFileIsNotOpened) {
  proves("SUPPORT-4");
  _sandbox.makePipe(kTrace);
  _sandbox.remove(_instance.deploy("install.xml"));
  _sandbox.makePipe(_instance.deploy("install.xml"));
  _sandbox.makeFolder(_instance.deploy("uninstall.hotfix.xml"));

  EXPECT_EQ(1, support().status);

  EXPECT_EQ("left-out", indexed("last-run/install_trace.log").at("fate"));
  EXPECT_EQ("left-out", indexed("instances/1/deploy/install.xml").at("fate"));
  EXPECT_EQ("left-out", indexed("instances/1/deploy/uninstall.hotfix.xml").at("fate"));
}

TEST_F(SupportTest, AFileWithSeveralNamesIsLeftOut) {
  proves("SUPPORT-4");
  _sandbox.writeFile("/Applications/guarded", "<guarded/>\n");
  _sandbox.remove(_instance.deploy("install.xml"));
  std::filesystem::create_hard_link(_sandbox.host("/Applications/guarded"),
                                    _sandbox.host(_instance.deploy("install.xml")));

  EXPECT_EQ(1, support().status);

  EXPECT_THAT(indexed("instances/1/deploy/install.xml").at("reason"), HasSubstr("other names"));
  EXPECT_EQ(11, indexed("instances/1/deploy/install.xml").at("size"));
}

TEST_F(SupportTest, WhatIsClosedToTheUserIsTold) {
  proves("SUPPORT-4");
  if (!CliSandbox::hasManyUsers()) GTEST_SKIP() << "there is one user only";
  _sandbox.writeFile(kTrace, "closed\n", 0600);
  _sandbox.setMode("/tmp", 01777);
  RunOptions options;
  options.user = CliSandbox::kBob;

  EXPECT_EQ(1, control({"support", "-o", kArchive}, options).status);

  EXPECT_THAT(indexed("last-run/install_trace.log").at("reason"), HasSubstr("Permission denied"));
  EXPECT_EQ(CliSandbox::kBob, _sandbox.ownership(kArchive).owner);
}

TEST_F(SupportTest, NamesOfAllKindsAreWrittenInPlainLetters) {
  registerProduct("a\nb\x1b[31m ..\xFF", ListValue::dictionary({}));

  const RunResult result = support();

  EXPECT_EQ(0, result.status);
  EXPECT_THAT(result.out, Not(HasSubstr("\x1b")));
  const auto files = unpacked();
  EXPECT_TRUE(files.contains("hotfix-support/registrations/a_b__31m_.._/framework.plist"));
  ctl::test::judged(unpacked(files, "index.json"), "support-1");
}

TEST_F(SupportTest, NamesThatBecomeTheSameAreTwoEntries) {
  registerProduct("a b", ListValue::dictionary({}));
  registerProduct("a_b", ListValue::dictionary({}));

  EXPECT_EQ(0, support().status);

  const auto files = unpacked();
  EXPECT_TRUE(files.contains("hotfix-support/registrations/a_b/framework.plist"));
  EXPECT_TRUE(files.contains("hotfix-support/registrations/a_b/framework.plist-2"));
}

// --- How much ------------------------------------------------------------------------------------

TEST_F(SupportTest, ALongTraceLosesItsMiddle) {
  proves("SUPPORT-5");
  _sandbox.writeFile(kTrace, "the first line\n" + std::string(1 << 20, 'x') + "\n");
  makeSparse(kTrace, std::uintmax_t{1} << 27);
  std::ofstream(_sandbox.host(kTrace), std::ios::app) << "\na line\npassword=hid\\\nden\n"
                                                      << "the last line\n";

  EXPECT_EQ(0, support().status);

  const std::string trace = unpacked(unpacked(), "last-run/install_trace.log");
  EXPECT_THAT(trace, StartsWith("the first line\n[hotfixctl: 130"));
  EXPECT_THAT(trace, HasSubstr("left out]\npassword=[redacted]\n[redacted]\nthe last line\n"));
  EXPECT_EQ("cut", indexed("last-run/install_trace.log").at("fate"));
  EXPECT_GT(indexed("last-run/install_trace.log").at("size"), 1 << 27);
}

// Half of a line could be a secret without the name that tells so.
TEST_F(SupportTest, ACutLeavesWholeLinesOnly) {
  proves("SUPPORT-3");
  const std::size_t head = std::size_t{1} << 20;
  const std::size_t tail = std::size_t{3} << 20;
  std::string text(head - 6, 'a');
  text += "\nhidden-of-the-head\n" + std::string(100, 'b');
  std::string end = "hidden-of-the-tail\nand its value\n";
  end += std::string(tail - end.size() - 1, 'c') + "\n";
  _sandbox.writeFile(kTrace, text + "password=" + end);

  ASSERT_EQ(0, support().status);

  const std::string trace = unpacked(unpacked(), "last-run/install_trace.log");
  EXPECT_THAT(trace, Not(HasSubstr("hidden")));
  EXPECT_THAT(trace, HasSubstr("aaa\n[hotfixctl: "));
  EXPECT_THAT(trace, HasSubstr("left out]\nccc"));
}

// The half line can be a part of a value, and so can what continues it; the name of the next line
// can stand in its lost half.
TEST_F(SupportTest, ACutInAValueLeavesNothingOfIt) {
  proves("SUPPORT-3");
  const std::size_t tail = std::size_t{3} << 20;
  std::string end = "of-a-value\\\nhidden\\\nhidden\nhidden\n";
  end += std::string(tail - end.size() - 1, 'c') + "\n";
  _sandbox.writeFile(kTrace, std::string(std::size_t{1} << 20, 'a') + "\npassword=" + end);

  ASSERT_EQ(0, support().status);

  const std::string trace = unpacked(unpacked(), "last-run/install_trace.log");
  EXPECT_THAT(trace, Not(HasSubstr("hidden")));
  EXPECT_THAT(trace, HasSubstr("left out]\nccc"));
}

TEST_F(SupportTest, OtherLongFilesAreLeftOut) {
  proves("SUPPORT-5");
  makeSparse(_instance.deploy("install.xml"), std::uintmax_t{1} << 30);

  EXPECT_EQ(1, support().status);

  EXPECT_THAT(indexed("instances/1/deploy/install.xml").at("reason"),
              HasSubstr("longer than 4194304 bytes"));
}

// --- The archive ---------------------------------------------------------------------------------

TEST_F(SupportTest, TheNamesEndChoosesTheForm) {
  proves("SUPPORT-1");
  for (const char* archive : {"/tmp/a.tgz", "/tmp/b.zip", "/tmp/C.TAR.GZ"}) {
    EXPECT_EQ(0, support({"-o", archive}).status);
  }

  EXPECT_THAT(*_sandbox.readFile("/tmp/b.zip"), StartsWith("PK"));
  EXPECT_TRUE(unpacked("/tmp/b.zip").contains("hotfix-support/index.json"));
  EXPECT_TRUE(unpacked("/tmp/a.tgz").contains("hotfix-support/index.json"));
  const RunResult other = support({"-o", "/tmp/a.rar"});
  EXPECT_EQ(64, other.status);
  EXPECT_EQ("hotfixctl: support: \"/tmp/a.rar\" ends with none of .tar.gz, .tgz and .zip\n",
            other.err);
}

TEST_F(SupportTest, ItIsForItsOwnerOnly) {
  proves("SUPPORT-6");
  RunOptions options;
  options.mask = 0;

  ASSERT_EQ(0, control({"support", "-o", kArchive}, options).status);

  EXPECT_EQ(0600u, _sandbox.mode(kArchive));
  const test::TemporaryFolder folder;
  const auto verdict =
      test::askJudge(folder.path(), "tar -tvf " + _sandbox.host(kArchive) + " | grep -v '^-rw---'");
  EXPECT_EQ(1, verdict.status) << verdict.output;
}

TEST_F(SupportTest, AFileThatIsThereIsReplacedOnDemandOnly) {
  proves("SUPPORT-6");
  _sandbox.writeFile(kArchive, "mine", 0644);

  const RunResult refused = support();

  EXPECT_EQ(2, refused.status);
  EXPECT_EQ("hotfixctl: \"/tmp/out.tar.gz\" is there already; --force replaces it\n", refused.err);
  EXPECT_EQ("", refused.out) << "the user hears it at once";
  EXPECT_EQ("mine", _sandbox.readFile(kArchive));
  EXPECT_EQ(0, support({"-o", kArchive, "--force"}).status);
  EXPECT_THAT(unpacked(), Not(IsEmpty()));
  EXPECT_EQ(0600u, _sandbox.mode(kArchive));
}

TEST_F(SupportTest, AFileThatMayNotBeReadIsAFile) {
  proves("SUPPORT-6");
  if (!CliSandbox::hasManyUsers()) GTEST_SKIP() << "there is one user only";
  _sandbox.setMode("/tmp", 01777);
  _sandbox.writeFile(kArchive, "mine", 0);
  _sandbox.giveTo(kArchive, CliSandbox::kBob, CliSandbox::kBob);
  RunOptions options;
  options.user = CliSandbox::kBob;

  const RunResult refused = control({"support", "-o", kArchive}, options);

  EXPECT_EQ("hotfixctl: \"/tmp/out.tar.gz\" is there already; --force replaces it\n", refused.err);
  EXPECT_EQ(0, control({"support", "-o", kArchive, "--force"}, options).status);
  EXPECT_EQ(0600u, _sandbox.mode(kArchive));
}

TEST_F(SupportTest, WhatIsNoFileIsNeverReplaced) {
  proves("SUPPORT-6");
  _sandbox.makePipe("/tmp/pipe.zip");
  _sandbox.makeFolder("/tmp/folder.zip");
  _sandbox.writeFile("/tmp/target", "mine");
  _sandbox.makeLink("/tmp/link.zip", "/tmp/target");
  _sandbox.makeLink("/tmp/nowhere.zip", "/tmp/none");
  const auto before = _sandbox.tree("/tmp");

  for (const char* archive :
       {"/tmp/pipe.zip", "/tmp/folder.zip", "/tmp/link.zip", "/tmp/nowhere.zip"}) {
    const RunResult result = support({"-o", archive, "--force"});

    EXPECT_EQ(2, result.status) << archive;
    EXPECT_EQ("hotfixctl: \"" + std::string(archive) + "\" is no file; it stays as it is\n",
              result.err);
  }
  EXPECT_EQ(before, _sandbox.tree("/tmp"));
}

TEST_F(SupportTest, WhereItCannotBeWrittenNothingIsLeft) {
  proves("SUPPORT-6");
  EXPECT_EQ(2, support({"-o", "/none/a.zip"}).status);
  _sandbox.makeFolder("/tmp/small");
  _sandbox.limitSpace("/tmp/small", 4096);
  _sandbox.fillSpace("/tmp/small");

  const RunResult result = support({"-o", "/tmp/small/a.zip"});

  EXPECT_EQ(2, result.status);
  EXPECT_THAT(result.err, HasSubstr("No space left on device"));
  EXPECT_THAT(_sandbox.list("/tmp/small"), ElementsAre("filler"));
}

// It waits until its list, which is longer than a pipe holds, is read: that is once signals are
// handled and one has come.
TEST_F(SupportTest, ASignalEndsItAndLeavesNothing) {
  proves("SUPPORT-6");
  _sandbox.makeFolder("/tmp/folder");
  std::string places;
  for (std::size_t at = 0; at < 50; ++at)
    places += " /none/" + std::string(250, 'a') + "/" + std::string(200 + at, 'b');
  const std::string program = CliSandbox::kControl;

  const RunResult result = shell(
      "{ sh -c 'echo $$ > /tmp/pid; exec " + program + " support -o /tmp/folder/out.zip" + places +
      "'; echo $? > /tmp/status; } | { "
      "handles() { while read -r name bits; do case $name$bits in SigCgt:*[4-7c-f]??[37bf]) "
      "return 0; esac; done < /proc/$pid/status; return 1; }; "
      "until [ -s /tmp/pid ]; do :; done; read pid < /tmp/pid; until handles; do :; done; "
      "kill -TERM $pid; while read -r line; do :; done; }");

  EXPECT_EQ("2\n", _sandbox.readFile("/tmp/status"));
  EXPECT_EQ("hotfixctl: ended by signal 15 (Terminated)\n", result.err);
  EXPECT_THAT(_sandbox.list("/tmp/folder"), IsEmpty());
}

TEST_F(SupportTest, WhatAKilledOneHasLeftGoesWithTheNext) {
  proves("SUPPORT-6");
  _sandbox.makeFolder("/tmp/folder");
  RunOptions deadly;
  deadly.set("LD_PRELOAD", CliSandbox::kKillAtName).set("HOTFIX_KILL_AT_NAME", "out.zip");
  // In a sanitized build the library is rightly loaded first.
  deadly.set("ASAN_OPTIONS", "verify_asan_link_order=0");
  EXPECT_EQ(128 + 9, control({"support", "-o", "/tmp/folder/out.zip"}, deadly).status);
  ASSERT_THAT(_sandbox.list("/tmp/folder"), ElementsAre(StartsWith(".hotfix-")));

  EXPECT_EQ(0, support({"-o", "/tmp/folder/out.zip"}).status);

  EXPECT_THAT(_sandbox.list("/tmp/folder"), ElementsAre("out.zip"));
}

TEST_F(SupportTest, WithoutAnArchiveItIsMisunderstood) {
  const RunResult result = support({});

  EXPECT_EQ(64, result.status);
  EXPECT_EQ("hotfixctl: support: -o is missing, or --list\n", result.err);
}

TEST_F(SupportTest, WithoutTheArchiveLibraryThereIsAStatusOfItsOwn) {
  _sandbox.writeFile(std::string("/broken/") + HOTFIX_ARCHIVE_LIBRARY, "nothing");
  RunOptions options;
  options.set("LD_LIBRARY_PATH", "/broken");

  const RunResult result = control({"support", "-o", kArchive}, options);

  EXPECT_EQ(70, result.status);
  EXPECT_EQ("", result.out);
  EXPECT_THAT(result.err, AllOf(StartsWith("hotfixctl: "), HasSubstr(HOTFIX_ARCHIVE_LIBRARY)));
  EXPECT_FALSE(_sandbox.exists(kArchive));
  EXPECT_EQ(0, control({"support", "--list"}, options).status) << "it is not needed for that";
}

TEST_F(SupportTest, NothingElseOnTheMachineChanges) {
  ASSERT_EQ(0, install().status);
  const auto instance = _sandbox.tree("/Applications");
  const auto library = _sandbox.tree("/Library");

  ASSERT_EQ(0, support({"-o", "/Users/a.zip"}).status);

  EXPECT_EQ(instance, _sandbox.tree("/Applications"));
  EXPECT_EQ(library, _sandbox.tree("/Library"));
  EXPECT_THAT(_sandbox.list("/tmp"), Not(Contains("a.zip")));
}

}  // namespace
}  // namespace installer::cli
