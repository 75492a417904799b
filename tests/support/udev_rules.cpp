/*
 * Parses udev rule text into one list of keys per rule line and runs those rules over one
 * described device. ParseUdevRules checks every key's name, operator and {attribute} part, stops
 * at the first bad line with a "line N: ..." message, and then checks that each GOTO has a LABEL
 * somewhere in the text. RunUdevRules reads only the parsed lists, not the error. It tests each
 * rule's == and != keys against the device and against the ENV values that earlier rules set. When
 * all of a rule's tests hold and no GOTO is pending, its TAG+=, ENV= and GOTO assignments take
 * effect.
 */
#include "udev_rules.h"

#include <QRegularExpression>

namespace {

// Keys that may only be compared; checkKey refuses them with any operator other than == or !=.
const QStringList MatchOnly = {"ACTION", "KERNEL", "SUBSYSTEM", "KERNELS", "SUBSYSTEMS",
                               "DRIVER", "DRIVERS", "ATTRS", "DEVPATH", "TAGS", "RESULT"};
// Keys that may only be assigned; any == or != on them is refused.
const QStringList AssignOnly = {"GOTO", "LABEL", "RUN", "OWNER", "GROUP", "MODE", "OPTIONS",
                                "IMPORT", "SYMLINK", "NAME"};
// Keys accepted with either kind of operator.
const QStringList Either = {"ENV", "TAG", "ATTR"};
// The only keys allowed an {attribute} part; of these, checkKey also requires one on ATTRS and
// ENV.
const QStringList WithAttribute = {"ATTRS", "ATTR", "ENV", "IMPORT", "RUN"};

// KEY{attribute}OP"value", then a comma or the end.
const QRegularExpression KeyPattern(QString::fromLatin1(
    R"re(^\s*([A-Z_]+)(?:\{([^}]+)\})?\s*(==|!=|\+=|-=|:=|=)\s*"([^"]*)"\s*(,|$))re"));

// Returns an empty string for a good key, otherwise the first fault, in this order: unknown name,
// wrong kind of operator, missing {attribute}, stray {attribute}. For example KERNEL="x" fails as
// "KERNEL only matches", and ATTR{x}=="1" passes because ATTR takes either operator and may carry
// an attribute.
QString checkKey(const UdevKey& key)
{
    const bool match = key.op == "==" || key.op == "!=";
    if (!MatchOnly.contains(key.name) && !AssignOnly.contains(key.name)
        && !Either.contains(key.name))
        return "unknown key " + key.name;
    if (MatchOnly.contains(key.name) && !match)
        return key.name + " only matches, it takes == or !=";
    if (AssignOnly.contains(key.name) && match)
        return key.name + " only assigns";
    if ((key.name == "ATTRS" || key.name == "ENV") && key.attribute.isEmpty())
        return key.name + " needs {attribute}";
    if (!key.attribute.isEmpty() && !WithAttribute.contains(key.name))
        return key.name + " takes no {attribute}";
    return {};
}

// Consumes the line one key at a time from the front, because the pattern is anchored at the start
// of what is left. Keys are appended as they pass, but on any fault the caller drops the whole
// list.
QString parseLine(const QString& line, QList<UdevKey>& keys)
{
    QString rest = line;
    while (!rest.trimmed().isEmpty()) {
        const QRegularExpressionMatch found = KeyPattern.match(rest);
        if (!found.hasMatch())
            return "not a key: " + rest.trimmed();
        // Capture 2 is empty when the key has no {attribute}; checkKey relies on that to tell a
        // bare key from one with an attribute.
        const UdevKey key{found.captured(1), found.captured(2), found.captured(3),
                          found.captured(4)};
        const QString fault = checkKey(key);
        if (!fault.isEmpty())
            return fault;
        keys.append(key);
        // Drops the matched key, its operator, its quoted value and any trailing comma, so the
        // next pass starts at the next key.
        rest = rest.mid(found.capturedEnd());
        // A comma must be followed by another key, and the end of the line must not follow a
        // comma: KERNEL=="a", TAG+="b" passes, while KERNEL=="a", with nothing after the comma is
        // refused.
        if (found.captured(5).isEmpty() != rest.trimmed().isEmpty())
            return "a comma between keys, none at the end";
    }
    return {};
}

// Collects labels from every rule before checking any GOTO, so a GOTO may name a LABEL that stands
// earlier or later in the text. Returns the first GOTO whose label no rule defines, with no line
// number.
QString checkGotos(const QList<QList<UdevKey>>& rules)
{
    QStringList labels;
    for (const QList<UdevKey>& rule : rules) {
        for (const UdevKey& key : rule) {
            if (key.name == "LABEL")
                labels.append(key.value);
        }
    }
    for (const QList<UdevKey>& rule : rules) {
        for (const UdevKey& key : rule) {
            if (key.name == "GOTO" && !labels.contains(key.value))
                return "GOTO without its LABEL " + key.value;
        }
    }
    return {};
}

// udev's patterns: alternatives split by '|', each a shell glob.
bool matches(const QString& pattern, const QString& value)
{
    // Each alternative becomes its own regular expression. Qt's wildcard conversion anchors the
    // whole value, so "ttyUSB*|ttyACM*" matches "ttyACM0" through its second alternative but does
    // not match "xttyUSB0".
    for (const QString& alternative : pattern.split(u'|')) {
        const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(
            alternative));
        if (glob.match(value).hasMatch())
            return true;
    }
    return false;
}

// Gives a value to five key names only; any other key (KERNELS, DRIVER, TAG...) is compared
// against an empty string.
QString valueOf(const UdevKey& key, const UdevDevice& device, const UdevResult& result)
{
    if (key.name == "ACTION")
        return device.action;
    if (key.name == "SUBSYSTEM")
        return device.subsystem;
    if (key.name == "KERNEL")
        return device.kernel;
    if (key.name == "ATTRS")
        return device.parent.value(key.attribute);
    // ENV is read from the result being built, so a match on ENV sees the values that earlier
    // matching rules assigned in this same run.
    if (key.name == "ENV")
        return result.env.value(key.attribute);
    return {};
}

}  // namespace

// Returns the rules read so far together with an error when a line fails; rules holds no lists for
// that line or for any line after it.
UdevRules ParseUdevRules(const QString& text)
{
    UdevRules parsed;
    const QStringList lines = text.split(u'\n');
    for (int index = 0; index < lines.size(); ++index) {
        // Blank lines and # comment lines are skipped but still counted, so the message number is
        // the line's place in the text, counted from 1.
        const QString line = lines[index].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QList<UdevKey> keys;
        const QString fault = parseLine(line, keys);
        if (!fault.isEmpty()) {
            parsed.error = QStringLiteral("line %1: %2").arg(index + 1).arg(fault);
            return parsed;
        }
        parsed.rules.append(keys);
    }
    // Runs only when every line parsed; its message, if any, replaces the empty error.
    parsed.error = checkGotos(parsed.rules);
    return parsed;
}

// Runs the rules in order over one device. Only the parsed lists are read, so rules that come with
// a parse error are still run.
UdevResult RunUdevRules(const UdevRules& rules, const UdevDevice& device)
{
    UdevResult result;
    QString skipTo;  // the label a GOTO jumps to
    for (const QList<UdevKey>& rule : rules.rules) {
        bool matched = true;
        // Every key of the rule is looked at even while a GOTO is pending, because the LABEL that
        // ends the skip may stand anywhere in the rule.
        for (const UdevKey& key : rule) {
            // Clearing the skip here, inside the key loop, lets the rule that holds the LABEL run
            // its own tests and assignments.
            if (key.name == "LABEL" && key.value == skipTo)
                skipTo.clear();
            const bool match = key.op == "==" || key.op == "!=";
            // Computed for every key; the result counts only for == and != keys.
            const bool equal = matches(key.value, valueOf(key, device, result));
            // An == key fails when the pattern does not match and a != key fails when it does; one
            // failing key fails the whole rule.
            if (match && equal != (key.op == "=="))
                matched = false;
        }
        // A rule is passed over while a GOTO is pending or when any test failed.
        if (!skipTo.isEmpty() || !matched)
            continue;
        // Only three kinds of assignment have an effect here; RUN, MODE, SYMLINK and the rest are
        // parsed but change nothing in the result.
        for (const UdevKey& key : rule) {
            // Tags are appended as they come, so two rules that add the same tag list it twice.
            if (key.name == "TAG" && key.op == "+=")
                result.tags.append(key.value);
            else if (key.name == "ENV" && key.op == "=")
                result.env.insert(key.attribute, key.value);
            else if (key.name == "GOTO")
                skipTo = key.value;
        }
    }
    // ENV= in a later matching rule replaces the value an earlier one set.
    return result;
}
