/*
 * Reads one key's value from INI text, and rewrites the text with some keys of one section set or
 * removed. FindValue walks the lines and notes whether the latest header named the section, and it
 * returns the first matching entry's trimmed value. SetKeys first rejects any section name, key or
 * value that would not read back as itself. It then lets rewriteLines feed every line to
 * KeyRewriter, which edits matching entries in place and drops removed ones. The rewriter also
 * tracks where new keys belong, so rewritten() must come after the last absorb().
 */
#include "ini_keys.h"

#include "ini_lines.h"

namespace ini {
namespace {

using namespace lines;

struct Entry {
    std::string_view key;
    std::size_t valueStart = 0;  // in the line's text, after "=" and the blanks that follow
};

// The key of an entry line and where its value begins.
Entry splitEntry(std::string_view text)
{
    // Callers pass only entry text, which classify guarantees holds an "=". Example: "Port = COM1"
    // gives equals 5, start 6 then 7 after the blank, and key "Port".
    const std::size_t equals = text.find('=');
    std::size_t start = equals + 1;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    return {trim(text.substr(0, equals)), start};
}

bool readsBack(std::string_view text)
{
    // Such text, written on its own, survives trimming and line splitting unchanged.
    return !text.empty() && trim(text) == text
           && text.find_first_of("\r\n") == std::string_view::npos;
}

bool validChanges(std::string_view section, const std::vector<KeyChange>& changes)
{
    // A "]" in the name would end the header early when the file is read back.
    if (!readsBack(section) || section.find(']') != std::string_view::npos)
        return false;
    for (const KeyChange& change : changes) {
        // A key with "=" would split earlier on reading, and a leading ";" or "[" would make the
        // line a comment or a header; front() is reached only after readsBack has ruled out an
        // empty key.
        if (!readsBack(change.key) || change.key.find('=') != std::string::npos
            || change.key.front() == ';' || change.key.front() == '[')
            return false;
        // An empty value is allowed, because "key=" reads back as an empty value; any other value
        // must have no blank edges, since FindValue trims.
        if (change.value && !change.value->empty() && !readsBack(*change.value))
            return false;
    }
    return true;
}

// Copies the content line by line, setting and removing the keys of one section on the way.
class KeyRewriter {
public:
    KeyRewriter(std::string_view name, const std::vector<KeyChange>& keys, std::string_view end)
        : section(name), changes(keys), eol(end), applied(keys.size(), false)
    {
    }

    // Later repetitions of the section still have their entries edited, but new keys go only into
    // the first occurrence.
    void absorb(const Line& line)
    {
        std::string_view value;
        const LineKind kind = classify(line.text, value);
        if (kind == LineKind::Header) {
            inSection = sameName(value, section);
            firstOccurrence = inSection && !seen;
            seen = seen || inSection;
        } else if (kind == LineKind::Entry && inSection) {
            if (!takeEntry(line))
                return;  // removed
        }
        out.append(line.text).append(line.end);
        // Inside the first occurrence, insertAt moves past each header and entry line, so it ends
        // up after the last entry. Comments and blank lines that follow that entry stay after the
        // new keys.
        if (firstOccurrence && kind != LineKind::Other) {
            insertAt = out.size();
            insertNeedsEnd = line.end.empty();
        }
    }

    // Only set changes that matched no line are added; a removal that found nothing adds nothing.
    std::string rewritten()
    {
        std::string added;
        for (std::size_t i = 0; i < changes.size(); ++i)
            if (!applied[i] && changes[i].value)
                added.append(changes[i].key).append("=").append(*changes[i].value).append(eol);
        if (added.empty())
            return std::move(out);
        // The section never appeared, so it is appended at the end, with the last line closed
        // first when it lacks a line end.
        if (!seen) {
            if (!out.empty() && out.back() != '\n' && out.back() != '\r')
                out.append(eol);
            out.append("[").append(section).append("]").append(eol).append(added);
            return std::move(out);
        }
        // Example: with content "[A]\nx=1" and new key y=2, insertAt is 8 and the line end is
        // missing, so the result is "[A]\nx=1\ny=2\n".
        out.insert(insertAt, insertNeedsEnd ? std::string(eol) + added : added);
        return std::move(out);
    }

    std::string out;

private:
    // False when the line is dropped; a set key's line is written here with its new value.
    bool takeEntry(const Line& line)
    {
        const Entry entry = splitEntry(line.text);
        for (std::size_t i = 0; i < changes.size(); ++i) {
            if (!sameName(entry.key, changes[i].key))
                continue;
            // A removal drops every entry of the key in every occurrence of the section.
            if (!changes[i].value)
                return false;
            if (applied[i])
                return true;  // a later repetition is never read: leave it as written
            applied[i] = true;
            // The line keeps its own key spelling and its blanks around "=", and only the value
            // changes: "Port = COM1" set to COM2 becomes "Port = COM2".
            out.append(line.text.substr(0, entry.valueStart)).append(*changes[i].value);
            out.append(line.end.empty() ? std::string_view() : line.end);
            // A rewritten line counts as an entry for the insertion point, just as an unchanged
            // one does.
            if (firstOccurrence) {
                insertAt = out.size();
                insertNeedsEnd = line.end.empty();
            }
            return false;
        }
        return true;
    }

    std::string_view section;
    // This refers to the caller's vector, which must outlive the rewriter; applied has one flag
    // per element of it.
    const std::vector<KeyChange>& changes;
    std::string_view eol;
    std::vector<bool> applied;
    bool inSection = false;
    bool firstOccurrence = false;
    // This is true once any header of the section has been met, and it decides between inserting
    // and appending.
    bool seen = false;
    std::size_t insertAt = 0;
    bool insertNeedsEnd = false;
};

}  // namespace

// Every header resets inSection, so repetitions of the section are searched as one, in file order.
std::optional<std::string> FindValue(std::string_view content, std::string_view section,
                                     std::string_view key)
{
    LineReader reader(withoutByteOrderMark(content));
    Line line;
    bool inSection = false;
    while (reader.next(line)) {
        std::string_view value;
        const LineKind kind = classify(line.text, value);
        if (kind == LineKind::Header) {
            inSection = sameName(value, section);
        } else if (kind == LineKind::Entry && inSection) {
            // Here value is the trimmed entry text, so valueStart is an index into it rather than
            // into line.text.
            const Entry entry = splitEntry(value);
            if (sameName(entry.key, key))
                return std::string(trim(value.substr(entry.valueStart)));
        }
    }
    // This is reached when the section or key is missing; an entry "key=" gives an empty string
    // instead.
    return std::nullopt;
}

std::optional<std::string> SetKeys(std::string_view content, std::string_view section,
                                   const std::vector<KeyChange>& changes)
{
    // The content is not looked at unless every name, key and value passes.
    if (!validChanges(section, changes))
        return std::nullopt;
    return rewriteLines<KeyRewriter>(content, section, changes);
}

}  // namespace ini
