/*
 * Replaces the entries of the named sections in INI text and keeps every other line.
 * ReplaceSections checks that each name and entry would read back unchanged and that no name
 * repeats regardless of ASCII case. It then lets rewriteLines feed each line to Rewriter. The
 * rewriter writes a target's new entries in place of its first entry line, or after its header
 * when it has none. It drops later repetitions of a section it has already written and appends any
 * target it never met. openLine records whether the output ends mid-line, so that added text
 * starts on a line of its own.
 */
#include "ini_lines.h"
#include "ini_text.h"

namespace ini {
namespace {

using namespace lines;

// This marks the current section as not being a target.
constexpr std::size_t NoSection = static_cast<std::size_t>(-1);

bool validName(std::string_view name)
{
    return !name.empty() && trim(name) == name
           && name.find_first_of("]\r\n") == std::string_view::npos;
}

bool validEntry(std::string_view entry)
{
    std::string_view value;
    // The comparison value == entry rejects blank-edged text, comments and header-like lines,
    // which classify would trim or not take as an entry.
    return entry.find_first_of("\r\n") == std::string_view::npos
           && classify(entry, value) == LineKind::Entry && value == entry;
}

bool validSections(const std::vector<Section>& sections)
{
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!validName(sections[i].first))
            return false;
        // A repeated name could never be found, because find returns only the first match.
        for (std::size_t j = 0; j < i; ++j)
            if (sameName(sections[i].first, sections[j].first))
                return false;
        for (const std::string& entry : sections[i].second)
            if (!validEntry(entry))
                return false;
    }
    return true;
}

// Copies the content line by line into out, replacing the target sections on the way.
class Rewriter {
public:
    Rewriter(const std::vector<Section>& targets, std::string_view lineEnd)
        : sections(targets), eol(lineEnd), written(targets.size(), false)
    {
    }

    void absorb(const Line& line)
    {
        std::string_view value;
        const LineKind kind = classify(line.text, value);
        // The previous target is finished before the next header changes current.
        if (kind == LineKind::Header) {
            finishSection();
            enterSection(value, line);
        } else if (dropping) {
            return;
        } else if (kind == LineKind::Entry && current != NoSection) {
            // The first entry line stands for all the new entries; the target's other entry lines
            // are dropped, but its comments stay.
            if (!entriesDone)
                out += entriesText(current);
            entriesDone = true;
        } else {
            putLine(line);
        }
    }

    std::string rewritten()
    {
        finishSection();
        for (std::size_t i = 0; i < sections.size(); ++i) {
            if (written[i])
                continue;
            // An appended section must not continue an unterminated last line.
            closeOpenLine();
            out.append("[").append(sections[i].first).append("]").append(eol);
            out += entriesText(i);
        }
        return std::move(out);
    }

    std::string out;

private:
    std::size_t find(std::string_view name) const
    {
        for (std::size_t i = 0; i < sections.size(); ++i)
            if (sameName(name, sections[i].first))
                return i;
        return NoSection;
    }

    void enterSection(std::string_view name, const Line& header)
    {
        const std::size_t index = find(name);
        // written is set when a target's first header is met, so every later header of that name
        // is dropped.
        dropping = index != NoSection && written[index];
        if (dropping)
            return;  // a repetition of a section already written
        current = index;
        if (current == NoSection) {
            putLine(header);
            return;
        }
        // The section is written anew in its place, its name spelled as given.
        const std::string spelled = "[" + sections[current].first + "]";
        putLine({spelled, header.end});
        written[current] = true;
        entriesDone = false;
        // If the header was the last line and had no line end, eol is added so the entries start
        // on a new line.
        closeOpenLine();
        insertAt = out.size();
    }

    void finishSection()
    {
        // For a target with no entry lines, the entries go right after its header; comments that
        // followed the header stay after them.
        if (current != NoSection && !entriesDone)
            out.insert(insertAt, entriesText(current));
        current = NoSection;
    }

    void putLine(const Line& line)
    {
        out.append(line.text).append(line.end);
        // Only the content's last line can lack an end, so this is true just after it.
        openLine = line.end.empty();
    }

    void closeOpenLine()
    {
        if (openLine)
            out.append(eol);
        openLine = false;
    }

    std::string entriesText(std::size_t index) const
    {
        std::string text;
        for (const std::string& entry : sections[index].second)
            text.append(entry).append(eol);
        return text;
    }

    const std::vector<Section>& sections;
    std::string_view eol;
    std::vector<bool> written;
    std::size_t current = NoSection;
    std::size_t insertAt = 0;
    bool entriesDone = false;
    bool dropping = false;
    bool openLine = false;
};

}  // namespace

std::optional<std::string> ReplaceSections(std::string_view content,
                                           const std::vector<Section>& sections)
{
    if (!validSections(sections))
        return std::nullopt;
    return rewriteLines<Rewriter>(content, sections);
}

}  // namespace ini
