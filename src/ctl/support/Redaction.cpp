#include "ctl/support/Redaction.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <optional>

namespace installer::ctl::support {

namespace {

constexpr std::string_view kSecretWords[] = {
    "password",   "passwd",      "passphrase",  "passcode",    "pwd",           "secret",
    "token",      "apikey",      "api-key",     "api_key",     "api.key",       "credential",
    "privatekey", "private-key", "private_key", "private.key", "authorization", "cookie",
    "storepass",  "keypass",     "sessionid"};

char lower(char letter) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

std::string lowered(std::string_view text) {
  std::string all(text);
  std::transform(all.begin(), all.end(), all.begin(), lower);
  return all;
}

bool isAlnum(char letter) {
  return std::isalnum(static_cast<unsigned char>(letter)) != 0;
}
bool isBlank(char letter) {
  return letter == ' ' || letter == '\t' || letter == '\r' || letter == '\n';
}
// What the name of a key is made of.
bool isOfName(char letter) {
  return isAlnum(letter) || std::string_view("_.-").find(letter) != std::string_view::npos;
}
// An element's; all letters beyond ASCII do.
bool beginsName(char letter) {
  return isAlnum(letter) || letter == '_' || letter == ':' || static_cast<signed char>(letter) < 0;
}
// What the tokens of protocols are made of.
bool isOfToken(char letter) {
  return isAlnum(letter) || std::string_view("_.-+/=~").find(letter) != std::string_view::npos;
}

struct Word {
  std::size_t begin = std::string_view::npos;
  std::size_t end = std::string_view::npos;
};

// Finds the secret words of a text in small letters, one after the other. No part of the text is
// looked through twice for the same word.
class SecretWords {
 public:
  explicit SecretWords(std::string_view text) : _text(text) {
    for (std::size_t each = 0; each < std::size(kSecretWords); ++each)
      _places[each] = _text.find(kSecretWords[each]);
  }

  // The first one from there on, which must not be before where it was asked for last.
  Word next(std::size_t from) {
    Word first;
    for (std::size_t each = 0; each < std::size(kSecretWords); ++each) {
      std::size_t& place = _places[each];
      if (place < from) place = _text.find(kSecretWords[each], from);
      if (place < first.begin) first = {place, place + kSecretWords[each].size()};
    }
    return first;
  }

 private:
  const std::string_view _text;
  std::array<std::size_t, std::size(kSecretWords)> _places{};
};

std::size_t endOfName(std::string_view text, std::size_t at) {
  while (at < text.size() && isOfName(text[at])) ++at;
  return at;
}
std::size_t beginOfName(std::string_view text, std::size_t at) {
  while (at > 0 && isOfName(text[at - 1])) --at;
  return at;
}

// --- Addresses -----------------------------------------------------------------------------------

// "https://user:password@host": what stands before the last "@" goes. A quotation mark ends an
// address, unless it stands in a password: before an "@", and no slash does.
Redacted withoutUsersInAddresses(std::string_view text) {
  Redacted redacted;
  std::size_t done = 0;
  std::size_t blank = 0;  // ends an address; looked for once for all that come before it
  for (std::size_t at = 0; (at = text.find("://", at)) != std::string_view::npos;) {
    const std::size_t begin = at + 3;
    if (blank < begin) blank = std::min(text.find_first_of(" \t\r\n<>", begin), text.size());
    const std::string_view rest = text.substr(begin, blank - begin);
    const std::string_view address = rest.substr(0, rest.find('"'));
    const std::string_view host = rest.substr(0, rest.find('/'));
    const std::size_t user = std::max(address.rfind('@') + 1, host.rfind('@') + 1);  // 0 for none
    at = begin + address.size();
    if (user == 0) continue;
    redacted.text.append(text.substr(done, begin - done)).append(kRedacted);
    ++redacted.count;
    done = begin + user - 1;
    at = std::max(at, done);
  }
  redacted.text += text.substr(done);
  return redacted;
}

// --- Markup --------------------------------------------------------------------------------------

// Goes through a text that may have elements in it. In a document every element is closed;
// elsewhere what a secret name holds is taken to be the next text.
class Markup {
 public:
  Markup(std::string_view text, bool isDocument) : _text(text), _isDocument(isDocument) {}

  Redacted redacted() && {
    for (std::size_t at = 0; at < _text.size();) {
      const std::size_t tag = std::min(_text.find('<', at), _text.size());
      takeText(_text.substr(at, tag - at));
      at = takeTag(tag);
    }
    return std::move(_result);
  }

 private:
  void takeText(std::string_view text) {
    const std::size_t begin = std::min(text.find_first_not_of(" \t\r\n"), text.size());
    if (begin == text.size()) {
      _result.text += text;
      return;
    }
    if (_isKey) _isNextSecret = isSecretName(text);
    _isKey = false;
    if (!_secretDepth) {
      _result.text += text;
      return;
    }
    _result.text.append(text.substr(0, begin)).append(kRedacted);
    ++_result.count;
    if (!_isDocument) _secretDepth.reset();
  }

  // Answers where the tag has ended.
  std::size_t takeTag(std::size_t at) {
    const std::string_view rest = _text.substr(at);
    const bool hasSections = _isDocument || _secretDepth || _isKey;
    if (hasSections && rest.starts_with(kSection.open))
      return takeEnclosed(at, kSection, &Markup::takeSection);
    for (const Brackets& brackets : {kComment, kInstruction})
      if ((_isDocument || _secretDepth) && rest.starts_with(brackets.open))
        return takeEnclosed(at, brackets, &Markup::takeAside);
    const std::size_t end = endOfTag(at);
    const std::string_view tag = _text.substr(at, end - at);
    if (tag.starts_with("</"))
      close(tag);
    else if (tag.ends_with('>') && beginsName(tag[1]))
      open(tag);
    else
      _result.text += tag;
    return end;
  }

  void open(std::string_view tag) {
    const bool isSecret = isSecretName(tag);
    if (isSecret)
      takeSecretTag(tag);
    else
      _result.text += tag;
    // <key>password</key> names what the next element holds.
    _isKey = lowered(tag) == "<key>";
    if (tag.ends_with("/>")) return;
    ++_depth;
    if ((isSecret || _isNextSecret) && !_secretDepth) _secretDepth = _depth;
    _isNextSecret = false;
  }

  void close(std::string_view tag) {
    _result.text += tag;
    if (_depth > 0) --_depth;
    if (_secretDepth && _depth < *_secretDepth) _secretDepth.reset();
  }

  // Encloses a text in which no tag counts.
  struct Brackets {
    std::string_view open;
    std::string_view close;
  };

  std::size_t takeEnclosed(std::size_t at, const Brackets& brackets,
                           void (Markup::*take)(std::string_view)) {
    const std::size_t begin = at + brackets.open.size();
    const std::size_t end = std::min(_text.find(brackets.close, begin), _text.size());
    const std::string_view close = _text.substr(end, brackets.close.size());
    _result.text += brackets.open;
    (this->*take)(_text.substr(begin, end - begin));
    _result.text += close;
    return end + close.size();
  }

  void takeSection(std::string_view text) {
    if (_secretDepth || _isKey)
      takeText(text);
    else
      takeAside(text);
  }

  // Elements that are written in it have a depth of their own. What it encloses itself is taken for
  // other text, so that no text is looked at within more than one other.
  void takeAside(std::string_view text) {
    const Redacted aside =
        _secretDepth ? Redacted{std::string(kRedacted), 1} : Markup(text, false).redacted();
    _result.text += aside.text;
    _result.count += aside.count;
  }

  // Behind the closing bracket; before the next opening one, which no tag can hold, when there is
  // none.
  std::size_t endOfTag(std::size_t at) const {
    char quote = '\0';
    for (std::size_t each = at + 1; each < _text.size() && _text[each] != '<'; ++each) {
      const char letter = _text[each];
      if (quote != '\0') {
        if (letter == quote) quote = '\0';
      } else if (letter == '"' || letter == '\'') {
        quote = letter;
      } else if (letter == '>') {
        return each + 1;
      }
    }
    return std::min(at + 1, _text.size());
  }

  // Its name, an attribute's name or an attribute's value is secret: what the attributes hold goes,
  // save for the name itself.
  void takeSecretTag(std::string_view tag) {
    std::size_t at = 0;
    while (at < tag.size()) {
      const std::size_t quote = std::min(tag.find_first_of("\"'", at), tag.size());
      _result.text += tag.substr(at, quote - at);
      if (quote == tag.size()) return;
      const std::size_t end = std::min(tag.find(tag[quote], quote + 1), tag.size() - 1);
      takeValue(tag.substr(0, quote), tag.substr(quote, end + 1 - quote));
      at = end + 1;
    }
  }

  // `quoted` has its quotes.
  void takeValue(std::string_view before, std::string_view quoted) {
    const bool isTheName = isSecretName(quoted) && isNameOfNames(before);
    if (!isTheName) ++_result.count;
    if (isTheName)
      _result.text += quoted;
    else
      _result.text.append(1, quoted.front()).append(kRedacted).append(1, quoted.back());
  }

  // Whether what stands before a value is an attribute that names things.
  static bool isNameOfNames(std::string_view before) {
    const std::size_t last = before.find_last_not_of(" \t\r\n=");
    const std::size_t end = last == std::string_view::npos ? 0 : last + 1;
    const std::size_t begin = beginOfName(before, end);
    const std::string name = lowered(before.substr(begin, end - begin));
    return name == "name" || name == "key" || name == "id";
  }

  static constexpr Brackets kSection{"<![CDATA[", "]]>"};
  static constexpr Brackets kComment{"<!--", "-->"};
  static constexpr Brackets kInstruction{"<?", "?>"};

  const std::string_view _text;
  const bool _isDocument;
  Redacted _result;
  std::size_t _depth = 0;                   // elements that are open
  std::optional<std::size_t> _secretDepth;  // from it on down, texts go
  bool _isKey = false;                      // the next text names what follows
  bool _isNextSecret = false;               // the next element's text goes
};

// --- Lines ---------------------------------------------------------------------------------------

// Goes through a text line by line.
class Lines {
 public:
  Redacted redacted(std::string_view text) && {
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t feed = text.find('\n', at);
      const std::size_t end = std::min(feed, text.size());
      take(text.substr(at, end - at));
      if (feed != std::string_view::npos) _result.text += '\n';
      at = end + 1;
    }
    return std::move(_result);
  }

 private:
  static bool has(std::string_view line, std::string_view part) {
    return line.find(part) != std::string_view::npos;
  }

  // Of a private key every line goes. One that ends without having begun began before the text did.
  // Where several begin and end in a line, the last one counts.
  bool takeKey(std::string_view line) {
    const std::string_view marks =
        line.substr(0, line.rfind("PRIVATE KEY") + 1);        // before the last
    const std::size_t begin = marks.rfind("-----BEGIN") + 1;  // 0 for none
    const std::size_t end = marks.rfind("-----END") + 1;
    const bool begins = begin > 0;
    const bool ends = end > 0;
    if (!begins && !ends && !_isPrivateKey) return false;
    if (ends && !begins && !_isPrivateKey) _result.text.clear();
    if (begins || ends) {
      _result.text += kRedacted;
      ++_result.count;
    }
    _isPrivateKey = begin > end || !ends;
    return true;
  }

  void take(std::string_view line) {
    if (takeKey(line)) return;
    if (_isValue) {
      _result.text += kRedacted;
      ++_result.count;
      _isValue = goesOn(line);
      return;
    }
    const std::size_t value = beginOfSecret(line);
    if (value == std::string_view::npos) {
      takeTokens(line);
      return;
    }
    _isValue = goesOn(line);
    _result.text += line.substr(0, value);
    if (value == line.size()) {
      _isValue = true;  // it stands in a line of its own
      return;
    }
    _result.text += kRedacted;
    ++_result.count;
  }

  // Where in the line the value of a secret name begins; npos when it has none.
  static std::size_t beginOfSecret(std::string_view line) {
    const std::string small = lowered(line);
    SecretWords words(small);
    // Looked for once: a line can have many names behind many blanks.
    const std::size_t first = line.find_first_not_of(" \t");
    std::size_t end = 0;
    for (Word word; (word = words.next(end)).begin < line.size();) {
      end = endOfName(line, word.end);
      const std::size_t begin = beginOfName(line, word.begin);
      const std::size_t value =
          valueBehind(line, {begin, behindIndexes(line, end)}, begin == first);
      if (value != std::string_view::npos && !isTakenOut(line.substr(value))) return value;
    }
    return std::string_view::npos;
  }

  // Whether it begins with the value of an attribute or element that is gone already.
  static bool isTakenOut(std::string_view value) {
    if (!value.starts_with(kRedacted)) return false;
    value.remove_prefix(kRedacted.size());
    return value.starts_with('"') || value.starts_with('\'') || value.starts_with('<');
  }

  // Behind what stands in brackets behind a name: "passwords[0]". Looked for up to the next opening
  // bracket, so that nothing is looked through twice.
  static std::size_t behindIndexes(std::string_view line, std::size_t at) {
    while (at < line.size() && line[at] == '[') {
      const std::size_t end = std::min(line.find_first_of("[]", at + 1), line.size());
      if (end == line.size() || line[end] == '[') return at;
      at = end + 1;
    }
    return at;
  }

  // "name=value", "name: value", "-name value", and a line that begins with the name, as files of
  // keys and values may have it. The line's end for a value that begins in the next one.
  static std::size_t valueBehind(std::string_view line, Word name, bool isFirst) {
    const std::size_t next = std::min(line.find_first_not_of("\"'\\] \t", name.end), line.size());
    if (next < line.size() && (line[next] == '=' || line[next] == ':')) {
      const std::size_t value = std::min(line.find_first_not_of("\"'\\= :\t\r", next), line.size());
      const bool isBehind = value < line.size() || line[next] == ':' || goesOn(line);
      return isBehind ? value : std::string_view::npos;
    }
    if (next == line.size() && goesOn(line)) return next;
    if (line[name.begin] == '-')
      return std::min(line.find_first_not_of("\"', \t\r", name.end), line.size());
    const bool isApart = name.end < line.size() && isBlank(line[name.end]);
    return isFirst && isApart && next < line.size() ? next : std::string_view::npos;
  }

  void takeTokens(std::string_view line) {
    const std::string small = lowered(line);
    const bool canHaveSome = has(line, "eyJ") || has(small, "bearer ") || has(small, "basic ");
    std::size_t done = 0;
    for (std::size_t at = 0; canHaveSome && at < line.size();) {
      const std::size_t end = endOfToken(line, at);
      if (end > at && isToken(line, at, end)) {
        _result.text.append(line.substr(done, at - done)).append(kRedacted);
        ++_result.count;
        done = end;
      }
      at = std::max(end, at + 1);
    }
    _result.text += line.substr(done);
  }

  static std::size_t endOfToken(std::string_view line, std::size_t at) {
    while (at < line.size() && isOfToken(line[at])) ++at;
    return at;
  }

  // By its form ("eyJ" begins what is signed), or by the word before it.
  static bool isToken(std::string_view line, std::size_t begin, std::size_t end) {
    constexpr std::size_t kShortest = 8;
    const std::string_view token = line.substr(begin, end - begin);
    if (token.size() < kShortest) return false;
    if (token.starts_with("eyJ") && token.find('.') != std::string_view::npos) return true;
    constexpr std::size_t kLongestWord = 7;
    const std::string before =
        lowered(line.substr(begin - std::min(begin, kLongestWord), std::min(begin, kLongestWord)));
    return before.ends_with("bearer ") || before.ends_with("basic ");
  }

  Redacted _result;
  bool _isValue = false;       // the next line is the value of a secret name
  bool _isPrivateKey = false;  // it belongs to one
};

}  // namespace

bool goesOn(std::string_view line) {
  std::size_t count = 0;
  if (line.ends_with('\r')) line.remove_suffix(1);
  while (line.ends_with('\\')) {
    line.remove_suffix(1);
    ++count;
  }
  return count % 2 == 1;
}

bool isSecretName(std::string_view name) {
  const std::string small = lowered(name);
  return SecretWords(small).next(0).begin < small.size();
}

namespace {

Redacted redactedIn(std::string_view text, bool isDocument) {
  const Redacted addresses = withoutUsersInAddresses(text);
  const Redacted markup = Markup(addresses.text, isDocument).redacted();
  Redacted lines = Lines().redacted(markup.text);
  lines.count += addresses.count + markup.count;
  return lines;
}

}  // namespace

Redacted redactText(std::string_view text) {
  return redactedIn(text, false);
}

Redacted redactDocument(std::string_view text) {
  return redactedIn(text, true);
}

}  // namespace installer::ctl::support
