/*
 * Carries out corbel set: turns NAME=VALUE words into changes, catching usage errors before any
 * connection is made. It then opens the expert, gets the item's bag, switches to its
 * IkxSysPropertyBag2 interface, clears the changed tags and stores each value. validateAndApply
 * has the expert validate and then apply the bag. From the failure cause it builds a ChangeOutcome
 * that sorts the tags into written, unknown, not sent and the one that failed. Success lines go to
 * stdout; failure details go to stderr, or into the JSON document with --json.
 */
#include <algorithm>
#include <cstdio>

#include "corbel/ChangeOutcome.h"
#include "corbel/ComPtr.h"
#include "corbel/ItemName.h"
#include "corbel/TagCatalog.h"
#include "corbel/ValueJson.h"
#include "corbel/ValueWords.h"
#include "corbel/WideText.h"
#include "corbel/cli/CommandContext.h"
#include "corbel/cli/Commands.h"

// corbel set ITEM NAME=VALUE...: the values go into the item's own bag as its changed tags,
// the expert validates them (its sentences name what it rejects) and then writes them, one
// request per tag in ascending tag order, stopping at the first that fails.

namespace corbel {

namespace {

// info is the catalog entry findTag returned for the name; value is already parsed to that tag's
// type.
struct Change {
    const TagInfo* info;
    PropertyValue value;
};

// NAME=VALUE to a settable tag and a value of its type; the reason otherwise.
std::optional<Change> parseChange(const std::string& assignment, std::string& problem) {
    // Splits at the first '=', so "X=a=b" gives name "X" and value "a=b".
    const auto equals = assignment.find('=');
    if (equals == std::string::npos) {
        problem = "'" + assignment + "' is not NAME=VALUE";
        return std::nullopt;
    }
    const std::string name = assignment.substr(0, equals);
    const std::string text = assignment.substr(equals + 1);
    const TagInfo* info = findTag(name);
    if (info == nullptr) {
        problem = "unknown tag '" + name + "' (corbel tags lists them)";
    } else if (!info->settable) {
        problem = std::string(info->name) + " cannot be set (corbel tags marks the ones that can)";
    } else if (ParsedValue parsed = parseValue(text, info->type); !parsed.value) {
        problem = std::string(info->name) + " " + parsed.expected + ", not '" + text + "'";
    } else {
        return Change{info, std::move(*parsed.value)};
    }
    return std::nullopt;
}

// The changes of the command line, or a usage error reported.
std::optional<std::vector<Change>> parseChanges(const std::vector<std::string>& assignments,
                                                const Output& output) {
    std::vector<Change> changes;
    std::string problem;
    for (const std::string& assignment : assignments) {
        auto change = parseChange(assignment, problem);
        // Duplicates are matched by catalog entry, so any two assignments that findTag resolves to
        // the same tag count as given twice.
        if (change && std::ranges::any_of(changes, [&](const Change& earlier) {
                return earlier.info == change->info;
            })) {
            problem = std::string(change->info->name) + " is given twice";
            change.reset();
        }
        // Stops at the first bad assignment, so exactly one usage error is reported and later
        // words are not checked.
        if (!change) {
            output.error("usage", problem);
            return std::nullopt;
        }
        changes.push_back(std::move(*change));
    }
    // Sorting by tag makes the command-line order irrelevant; the tag list handed to ChangeOutcome
    // and the success lines follow this ascending order.
    std::ranges::sort(changes, {}, [](const Change& change) { return change.info->tag; });
    return changes;
}

// The expert's sentences end with two spaces each; here each stands on a line of its own.
std::string sentencesOf(const std::string& message) {
    std::string lines;
    std::size_t start = 0;
    // For "A is bad.  B too.  " the loop adds "\n  A is bad." then "\n  B too.", and start reaches
    // the end. A tail without ".  " becomes a last line of its own, so a message with no ".  "
    // yields one line.
    for (std::size_t end = 0; (end = message.find(".  ", start)) != std::string::npos;
         start = end + 3) {
        lines += "\n  " + message.substr(start, end + 1 - start);
    }
    return start < message.size() ? lines + "\n  " + message.substr(start) : lines;
}

std::string namesText(const std::vector<kxSysAttributeTagID>& tags) {
    std::string text;
    for (const kxSysAttributeTagID tag : tags) {
        text += (text.empty() ? "" : ", ") + tagName(tag);
    }
    // An empty list reads as "nothing", as in "not sent: nothing".
    return text.empty() ? "nothing" : text;
}

// A request that got no answer: the clock may have applied it all the same. Exit code 4 as
// for every failed exchange, with its own word, so that nobody takes it for a refusal.
ExitCode reportUnknown(const CommandContext& context, const std::string& item,
                       const ChangeOutcome& outcome, const FailureCause& cause) {
    nlohmann::ordered_json details = changeJson(item, outcome, cause);
    context.out().error("unknown",
                        item + ": no answer for " + namesText(outcome.unknown) +
                            "; the clock may or may not have applied it: read it back (corbel "
                            "show " +
                            item + ") before you set it again",
                        details);
    if (!context.out().json()) {
        std::fprintf(stderr, "  written: %s\n  unknown: %s\n  not sent: %s\n",
                     namesText(outcome.written).c_str(), namesText(outcome.unknown).c_str(),
                     namesText(outcome.notSent).c_str());
    }
    return ExitCode::kFailed;
}

// Says what became of each change after ApplyChanges failed.
ExitCode reportOutcome(const CommandContext& context, const std::string& item,
                       const ChangeOutcome& outcome, const FailureCause& cause) {
    // No tag failed outright, yet the cause names a tag and some tags' fate is unknown: a request
    // went unanswered, which reportUnknown words apart from a refusal.
    if (!outcome.failed && cause.tag != 0 && !outcome.unknown.empty()) {
        return reportUnknown(context, item, outcome, cause);
    }
    std::string what = item + ": ";
    if (outcome.failed) {
        // Only a refusedByClock cause is worded as the clock refusing; any other kind reads
        // "cannot set".
        what +=
            (cause.kind == kxQvFailureKind::refusedByClock ? "the clock refused " : "cannot set ") +
            tagName(*outcome.failed);
    } else {
        what += "the changes failed";
    }
    // report chooses the exit code from the cause and carries the outcome document as details.
    const ExitCode code = context.report(what, cause, changeJson(item, outcome, cause));
    if (!context.out().json()) {
        if (outcome.failed) {
            std::fprintf(stderr, "  written: %s\n  not sent: %s\n",
                         namesText(outcome.written).c_str(), namesText(outcome.notSent).c_str());
        } else {
            std::fprintf(stderr, "  any of these may have been written: %s\n",
                         namesText(outcome.unknown).c_str());
        }
    }
    return code;
}

// The expert checks the changed tags of `bag`, then writes them to the clock.
ExitCode validateAndApply(const CommandContext& context, const std::string& item,
                          IkxSysPropertyBag2& bag, const std::vector<Change>& changes) {
    const auto name = toUtf16(item);
    ComPtr<IkxSysEnumPropertyTag> accepted;
    OwnedBstr message;
    const HRESULT valid =
        context.expert().ValidateChanges(name.c_str(), &bag, accepted.out(), message.out());
    // The expert's invalid-value result means its validation rejected the values: kRejected, with
    // its sentences. Any other failure goes through report instead.
    if (valid == CORBEL_E_INVALID_VALUE) {
        context.out().error("rejected", "rejected by validation:" + sentencesOf(message.utf8()),
                            {{"item", item}, {"sentences", message.utf8()}});
        return ExitCode::kRejected;
    }
    if (FAILED(valid)) {
        return context.report(item + ": the changes cannot be validated",
                              FailureCause::last(context.expert(), valid));
    }
    ULONG ignored = 0;
    const HRESULT applied = context.expert().ApplyChanges(name.c_str(), &bag, &ignored);
    const FailureCause cause =
        FAILED(applied) ? FailureCause::last(context.expert(), applied) : FailureCause{};
    // The tags come from the sorted changes, so ChangeOutcome sees them in the order they were
    // sent.
    std::vector<kxSysAttributeTagID> tags;
    for (const Change& change : changes) {
        tags.push_back(change.info->tag);
    }
    const ChangeOutcome outcome = ChangeOutcome::of(tags, cause);
    // The outcome document is printed before the failure check, so JSON output gets it whether or
    // not ApplyChanges succeeded.
    if (context.out().json()) {
        context.out().printJson(changeJson(item, outcome, cause));
    }
    if (FAILED(applied)) {
        return reportOutcome(context, item, outcome, cause);
    }
    if (!context.out().json()) {
        // One confirmation line per change, as "ITEM: NAME = value", in ascending tag order.
        for (const Change& change : changes) {
            std::printf("%s: %s = %s\n", item.c_str(), change.info->name,
                        valueText(change.info->tag, change.value).c_str());
        }
    }
    return ExitCode::kSuccess;
}

}  // namespace

ExitCode runSet(const Options& options, const std::vector<std::string>& arguments) {
    const Output output(options.json);
    // Reads the item name before any count check, so arguments must hold at least that word.
    if (!isItemName(arguments.front())) {
        output.error("usage", "'" + arguments.front() + "' is not an item name (such as " +
                                  kItemNameExample + "; corbel list shows them)");
        return ExitCode::kBadUsage;
    }
    if (arguments.size() < 2) {
        output.error("usage", "set needs NAME=VALUE after the item name");
        return ExitCode::kBadUsage;
    }
    const std::string& item = arguments.front();
    // Parsing before the context opens means a usage error never touches the expert or the clock.
    const auto changes = parseChanges({arguments.begin() + 1, arguments.end()}, output);
    if (!changes) {
        return ExitCode::kBadUsage;
    }
    CommandContext context(options);
    ExitCode failed = ExitCode::kSuccess;
    if (!context.open(true, failed)) {
        return failed;
    }
    ComPtr<IkxSysPropertyBag> base;
    const HRESULT found = context.expert().GetItem(toUtf16(item).c_str(), base.out());
    // A success result with no bag is reported as E_POINTER, so the reading still carries a
    // failure cause.
    if (FAILED(found) || !base) {
        return context.reportReading(
            {item, FailureCause::last(context.expert(), FAILED(found) ? found : E_POINTER), {}, {}},
            false);
    }
    const auto bag = base.query<IkxSysPropertyBag2>(IID_IkxSysPropertyBag2);
    // Clearing first means only the values stored below count as the bag's changed tags, which is
    // what validation and apply act on.
    if (!bag || FAILED(bag->ClearChangedTags())) {
        return context.report(item + ": the item's bag takes no changes",
                              FailureCause::of(E_NOINTERFACE));
    }
    for (const Change& change : *changes) {
        // A store failure ends the run before anything is validated or sent to the clock.
        const HRESULT stored = storeValue(*bag.get(), change.info->tag, change.value);
        if (FAILED(stored)) {
            return context.report(std::string("cannot store ") + change.info->name,
                                  FailureCause::of(stored));
        }
    }
    return validateAndApply(context, item, *bag, *changes);
}

}  // namespace corbel
