#include "ctl/support/Redaction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Proves.h"

namespace installer::ctl::support {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string text(const std::string& given) {
  return redactText(given).text;
}
std::string document(const std::string& given) {
  return redactDocument(given).text;
}
std::string list(const std::string& given) {
  Redacted redacted;
  return redactPropertyList(given, redacted) ? redacted.text : "unreadable";
}
std::string json(const std::string& given) {
  Redacted redacted;
  if (!redactJson(given, redacted)) return "unreadable";
  std::erase(redacted.text, '\n');
  std::erase(redacted.text, ' ');
  return redacted.text;
}
std::string inList(const std::string& values) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + values +
         "</plist>\n";
}

TEST(RedactionTest, NamesOfSecretsAreKnownInAnyLetterCaseAndCompany) {
  for (const char* name : {"password", "db.Password", "authToken", "CLIENT_SECRET", "api-key",
                           "javax.net.ssl.keyStorePassword", "-storepass", "Authorization"})
    EXPECT_TRUE(isSecretName(name)) << name;
  for (const char* name : {"", "version", "path", "pass", "key", "keystore"})
    EXPECT_FALSE(isSecretName(name)) << name;
}

TEST(RedactionTest, OtherTextStaysAsItIs) {
  const std::string plain =
      "Nov 22 15:00:00 host HotfixInstaller[1] <Info>: rcp home: /Applications/Q.app/rcp\n"
      "<Error>: \"x\" < 3 & y > 4; https://example.test/a?b=c:d mail@example.test\n"
      "The password was wrong.\n\n\tlast line without an end";

  const Redacted redacted = redactText(plain);

  EXPECT_EQ(plain, redacted.text);
  EXPECT_EQ(0u, redacted.count);
}

TEST(RedactionTest, UsersAndPasswordsInAddressesGo) {
  proves("SUPPORT-3");
  EXPECT_EQ("see https://[redacted]@host/a.", text("see https://user:hidden@host/a."));
  EXPECT_EQ("\"ftp://[redacted]@host\"", text("\"ftp://u:p@ss/hid@den@host\""));
  EXPECT_EQ("http://[redacted]@a http://b http://[redacted]@c\n",
            text("http://x@a http://b http://y:z@c\n"));
  EXPECT_EQ("https://[redacted]@host/", text("https://user:hid'den@host/"));
  EXPECT_EQ("https://[redacted]@host/", text("https://user:hid\"den@host/"));
  EXPECT_EQ("\"https://[redacted]@host\"", text("\"https://u@ser:hid\"den@host\""));
  EXPECT_EQ("'https://[redacted]@host/'", text("'https://u:hidden@host/'"));
  EXPECT_EQ("\"https://host/\",\"me@host\"", text("\"https://host/\",\"me@host\""));
  EXPECT_EQ("<a>http://b</a>c@d http://b c@d", text("<a>http://b</a>c@d http://b c@d"));
  EXPECT_EQ("http://\"http://[redacted]@a\"http://[redacted]@b",
            text("http://\"http://hidden@a\"http://hidden@b"));
  EXPECT_EQ(2u, redactText("http://x@a http://y@b").count);
}

TEST(RedactionTest, WhatStandsBehindASecretNameGoesToTheEndOfTheLine) {
  proves("SUPPORT-3");
  EXPECT_EQ("db.password=[redacted]\nnext=1\n", text("db.password=hidden words\nnext=1\n"));
  EXPECT_EQ("  Token : [redacted]", text("  Token : hidden"));
  EXPECT_EQ("{\"apiKey\": \"[redacted]", text("{\"apiKey\": \"hidden\", \"b\": 1}"));
  EXPECT_EQ("+x/auth_token=[redacted]", text("+x/auth_token=hidden"));
  EXPECT_EQ("password [redacted]", text("password hidden"));
  EXPECT_EQ("-Djavax.keyStorePassword=[redacted]", text("-Djavax.keyStorePassword=hidden -jar x"));
  EXPECT_EQ("java -storepass [redacted]", text("java -storepass hidden -v"));
  EXPECT_EQ("\"--password\", \"[redacted]", text("\"--password\", \"hidden\""));
  EXPECT_EQ("a secret, then password=[redacted]", text("a secret, then password=hidden"));
  EXPECT_EQ("password[0]=[redacted]", text("password[0]=hidden"));
  EXPECT_EQ("a.tokens[0][\"b\"] : [redacted]", text("a.tokens[0][\"b\"] : hidden"));
  EXPECT_EQ("a[\"password\"] = \"[redacted]", text("a[\"password\"] = \"hidden\""));
  EXPECT_EQ("password[0] [redacted]", text("password[0] hidden"));
  EXPECT_EQ("password[0=a", text("password[0=a")) << "that is no index";
  EXPECT_EQ("password[0[0]=a", text("password[0[0]=a")) << "neither is that";
  EXPECT_EQ("password=\n", text("password=\n")) << "there is nothing to take out";
}

TEST(RedactionTest, AValueOfSeveralLinesGoesAsAWhole) {
  proves("SUPPORT-3");
  EXPECT_EQ("password=[redacted]\n[redacted]\n[redacted]\nb=1\n",
            text("password=hid\\\nden\\\nhidden\nb=1\n"));
  EXPECT_EQ("password=[redacted]\nb=1\n", text("password=hidden\\\\\nb=1\n"));
  EXPECT_EQ("-password\n[redacted]\nb\n", text("-password\nhidden\nb\n"));
}

TEST(RedactionTest, AValueThatBeginsInTheNextLineGoes) {
  proves("SUPPORT-3");
  EXPECT_EQ("password=\\\n[redacted]\nb=1\n", text("password=\\\nhidden\nb=1\n"));
  EXPECT_EQ("+password = \\\r\n[redacted]\n[redacted]\nb=1\n",
            text("+password = \\\r\n  hid\\\n+den\nb=1\n"));
  EXPECT_EQ("password \\\n[redacted]\nb=1\n", text("password \\\n  hidden\nb=1\n"));
  EXPECT_EQ("password:\n[redacted]\nb: 1\n", text("password:\nhidden\nb: 1\n"));
  EXPECT_EQ("\"password\" : \n[redacted]\n", text("\"password\" : \n  \"hidden\"\n"));
  EXPECT_EQ("password=\\\\\nb=1\n", text("password=\\\\\nb=1\n")) << "this line is not continued";
  EXPECT_EQ("a password\nb=1\n", text("a password\nb=1\n"));
  EXPECT_EQ("password =\nb=1\n", text("password =\nb=1\n")) << "there is nothing to take out";
}

TEST(RedactionTest, PrivateKeysGo) {
  proves("SUPPORT-3");
  EXPECT_EQ("a\n[redacted]\n\n[redacted]\nb\n",
            text("a\n-----BEGIN RSA PRIVATE KEY-----\nhidden\n-----END RSA PRIVATE KEY-----\nb\n"));
  EXPECT_EQ("[redacted]\nb\n", text("hidden\nhidden\n-----END PRIVATE KEY-----\nb\n"))
      << "it began before the text did";
  EXPECT_EQ("a\n[redacted]\n", text("a\n-----BEGIN PRIVATE KEY-----\nhidden"));
  EXPECT_EQ("[redacted]\nb",
            text("x -----BEGIN PRIVATE KEY-----\\nhidden\\n-----END PRIVATE KEY\nb"));
}

// Two files that were put together without a line feed between them.
TEST(RedactionTest, AKeyGoesThatBeginsWhereSomethingElseEnds) {
  proves("SUPPORT-3");
  EXPECT_EQ("a\n[redacted]\n",
            text("a\n-----END CERTIFICATE----------BEGIN PRIVATE KEY-----\nhidden"));
  EXPECT_EQ("[redacted]\n\n[redacted]\n",
            text("-----BEGIN EC PRIVATE KEY-----\nhidden\n"
                 "-----END EC PRIVATE KEY----------BEGIN EC PRIVATE KEY-----\nhidden"));
  EXPECT_EQ("[redacted]\n\n[redacted]\nb\n-----END CERTIFICATE-----",
            text("-----BEGIN PRIVATE KEY-----\nhidden\n"
                 "-----END PRIVATE KEY----------BEGIN CERTIFICATE-----\nb\n"
                 "-----END CERTIFICATE-----"));
  EXPECT_EQ("a PRIVATE KEY -----BEGIN\nb", text("a PRIVATE KEY -----BEGIN\nb"));
}

TEST(RedactionTest, TokensAreKnownByTheirForm) {
  proves("SUPPORT-3");
  EXPECT_EQ("Bearer [redacted], b", text("Bearer hidden-1234/56=, b"));
  EXPECT_EQ("x basic [redacted]", text("x basic aGlkZGVuOmhpZGRlbg=="));
  EXPECT_EQ("a [redacted] b", text("a eyJhbGciOi.eyJzdWIi.hidden b"));
  EXPECT_EQ("basic things", text("basic things"));
  EXPECT_EQ("eyJustAWord", text("eyJustAWord"));
}

TEST(RedactionTest, ElementsAndAttributesOfSecretNamesLoseWhatTheyHold) {
  proves("SUPPORT-3");
  EXPECT_EQ("<password>[redacted]</password><b>c</b>", text("<password>hidden</password><b>c</b>"));
  EXPECT_EQ("<a token=\"[redacted]\"/><b c=\"d\"/>", text("<a token=\"hidden\"/><b c=\"d\"/>"));
  EXPECT_EQ("<property name=\"db.password\" value='[redacted]'/>",
            text("<property name=\"db.password\" value='hidden'/>"));
  EXPECT_EQ("<p key=\"password\">\n [redacted]</p>", text("<p key=\"password\">\n hidden</p>"));
  EXPECT_EQ("<key>password</key>\n+<string>[redacted]</string><key>b</key><string>c</string>",
            text("<key>password</key>\n+<string>hidden</string><key>b</key><string>c</string>"));
  for (const std::string name : {"_password", ":password", "\xC3\xBCpassword"})
    EXPECT_EQ("<" + name + ">[redacted]</" + name + ">",
              text("<" + name + ">hidden</" + name + ">"));
  EXPECT_EQ("<password><![CDATA[[redacted]]]></password>",
            text("<password><![CDATA[hid<den]]></password>"));
}

TEST(RedactionTest, InADocumentAllThatASecretElementHoldsGoes) {
  proves("SUPPORT-3");
  EXPECT_EQ("<x><secret>[redacted]<b>[redacted]</b>[redacted]<c/>[redacted]</secret><d>e</d></x>",
            document("<x><secret>hid<b>den</b>hid<c/>den</secret><d>e</d></x>"));
  EXPECT_EQ("<x><key>token</key><array><s>[redacted]</s><s>[redacted]</s></array><s>a</s></x>",
            document("<x><key>token</key><array><s>hid</s><s>den</s></array><s>a</s></x>"));
  EXPECT_EQ("<!-- password=[redacted]\n<a>b</a>", document("<!-- password=hidden -->\n<a>b</a>"));
  EXPECT_EQ("<f url=\"https://[redacted]@host/\"/>",
            document("<f url=\"https://u:hidden@host/\"/>"));
}

TEST(RedactionTest, SectionsAndCommentsOfASecretElementGo) {
  proves("SUPPORT-3");
  EXPECT_EQ("<password><![CDATA[[redacted]]]></password><b>c</b>",
            document("<password><![CDATA[hid</b>den]]></password><b>c</b>"));
  EXPECT_EQ(1u, redactDocument("<password><![CDATA[hidden]]></password>").count);
  EXPECT_EQ("<password><!--[redacted]--></password>",
            document("<password><!-- was: hidden --></password>"));
  EXPECT_EQ("<password><!--[redacted]-->[redacted]<?[redacted]?>[redacted]</password><b>c</b>",
            document("<password><!-- </password> -->hidden<?x </password>?>hidden</password>"
                     "<b>c</b>"));
  EXPECT_EQ("<password><!--[redacted]-->[redacted]</password><b>c</b>",
            text("<password><!-- </password> -->hidden</password><b>c</b>"));
  EXPECT_EQ("<password><!--[redacted]", text("<password><!-- hidden")) << "the rest was cut off";
  EXPECT_EQ("<!-- <password>[redacted]</password> <b> --><b>c</b>",
            document("<!-- <password>hidden</password> <b> --><b>c</b>"));
  EXPECT_EQ("<a><![CDATA[<password>[redacted]</password><![CDATA[]]></a>",
            document("<a><![CDATA[<password>hidden</password><![CDATA[]]></a>"));
  EXPECT_EQ("<![CDATA[<password>[redacted]", text("<![CDATA[<password>hidden"));
  EXPECT_EQ("<key><![CDATA[password]]></key><string>[redacted]</string>",
            text("<key><![CDATA[password]]></key><string>hidden</string>"));
  EXPECT_EQ("<!-- <password>[redacted]", text("<!-- <password>hidden"));
  EXPECT_EQ("<?xml a='b'?><b><!-- <password> -->c</b><b>c</b>",
            document("<?xml a='b'?><b><!-- <password> -->c</b><b>c</b>"));
}

TEST(RedactionTest, OfAPropertyListTheValuesOfSecretKeysGo) {
  proves("SUPPORT-3");
  const std::string redacted = list(inList(
      "<dict><key>a</key><string>kept</string>"
      "<key>dbPassword</key><dict><key>b</key><string>hidden</string></dict>"
      "<key>c</key><array><string>-storepass</string><string>hidden</string><string>left</string>"
      "<string>http://u:hidden@h</string></array>"
      "<key>d</key><data>aGlkZGVu</data>"
      "<key>e</key><dict><key>name</key><string>password</string><key>value</key>"
      "<string>hidden</string></dict><key>f</key><integer>5</integer></dict>"));

  EXPECT_THAT(redacted, Not(HasSubstr("hidden")));
  EXPECT_THAT(redacted, Not(HasSubstr("aGlkZGVu")));
  for (const char* kept : {"kept", "dbPassword", "left", "-storepass", "<integer>5</integer>",
                           "<string>password</string>"})
    EXPECT_THAT(redacted, HasSubstr(kept));
  EXPECT_EQ("unreadable", list("<plist><dict><key>a</key>"));
  EXPECT_EQ("unreadable", list(""));
}

TEST(RedactionTest, OfJsonTheValuesOfSecretKeysGo) {
  proves("SUPPORT-3");
  EXPECT_EQ("{\"a\":1,\"token\":\"[redacted]\",\"b\":[\"-password\",\"[redacted]\",\"c\"]}",
            json("{\"a\":1,\"token\":{\"x\":\"hidden\"},\"b\":[\"-password\",\"hidden\",\"c\"]}"));
  EXPECT_EQ("{\"name\":\"password\",\"value\":\"[redacted]\"}",
            json("{\"name\": \"password\", \"value\": \"hidden\"}"));
  EXPECT_EQ("[\"http://[redacted]@h\",true,null]", json("[\"http://u@h\", true, null]"));
  EXPECT_EQ("{\"password\":\"[redacted]\"}", json("{\"p\\u0061ssword\": \"hidden\"}"));
  EXPECT_EQ("unreadable", json("{\"a\":"));
}

TEST(RedactionTest, DeepJsonIsRefused) {
  proves("SUPPORT-5");
  EXPECT_EQ("unreadable", json(std::string(100'000, '[') + std::string(100'000, ']')));
  EXPECT_EQ("unreadable", json("[\"" + std::string(300, ']') + "\", " + std::string(300, '[') +
                               "1" + std::string(300, ']') + "]"));
  EXPECT_EQ("[\"\\\"[\"]", json("[\"\\\"[\"]"));
}

// What a hostile text can do is bounded by its length: with one step for each pair of letters this
// would not end.
TEST(RedactionTest, HostileTextsTakeNoLongerThanOthers) {
  proves("SUPPORT-5");
  const auto repeated = [](const std::string& part) {
    std::string all;
    while (all.size() < (std::size_t{1} << 17)) all += part;
    return all;
  };
  const char* const kParts[] = {"<",
                                "<a\"",
                                "<a'\"",
                                "password",
                                "password ",
                                "-----END",
                                "PRIVATE KEY",
                                "://",
                                "://@",
                                "://\"",
                                "://'",
                                "://x@\"",
                                "bearer ",
                                "<key>",
                                "<password ",
                                "\\",
                                "<![CDATA[",
                                "<!--",
                                "<?",
                                "<key><!--",
                                "<key><![CDATA[",
                                "<password><!-->",
                                "password[",
                                "password[0]"};
  for (const char* part : kParts) {
    EXPECT_FALSE(redactText(repeated(part)).text.empty()) << part;
    EXPECT_FALSE(redactDocument(repeated(part)).text.empty()) << part;
    EXPECT_FALSE(redactText(repeated(" ") + "x " + repeated(part)).text.empty()) << part;
  }
}

}  // namespace
}  // namespace installer::ctl::support
