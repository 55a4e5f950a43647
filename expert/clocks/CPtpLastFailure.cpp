/*
 * Keeps the last failure of each calling thread in a fixed thread_local record and hands it out as
 * BSTRs or as numbers. record fills it from a failed exchange's tStatus: the kind, the clock's
 * management error id when the clock refused, a "what: cause" description and a trace line.
 * recordInvalid fills it from a rejected value's sentence. The entry points call clear first, so
 * get and getCause report only a failure of the current call on that thread.
 */
#include "expert/clocks/CPtpLastFailure.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/BStr.h"
#include "platform/tStatusReason.h"

namespace {

// Each header is padded with dashes to this width before its "]", so the status codes of
// successive trace lines start in the same column.
constexpr std::size_t kHeaderWidth = 49;

// The record is trivially destructible on purpose: a thread_local with a destructor (a
// std::u16string) is destroyed, under MinGW's emulated thread-local storage, after that
// storage was freed, so every host thread that called the expert corrupted the heap as it
// ended. Texts longer than kTextUnits are cut, with "..." at the end.
constexpr std::size_t kTextUnits = 1024;

// Every field except present keeps its old contents after clear; get and getCause look only at
// present.
struct tFailure {
    bool present;
    kxQvFailureKind kind;
    ULONG managementErrorId;
    kxSysAttributeTagID tag;
    char16_t description[kTextUnits];
    char16_t trace[kTextUnits];
};
static_assert(std::is_trivially_destructible_v<tFailure>);

// One record per thread, so failures on different host threads never overwrite each other.
thread_local tFailure lastFailure{};

// Cuts the text to 1023 units to leave room for the terminator. A 2000-unit text keeps units
// 0..1022, has units 1020..1022 replaced by dots and gets its NUL at 1023; a text of exactly 1023
// units is kept whole.
void store(char16_t (&into)[kTextUnits], const std::u16string& text) {
    const std::size_t units = std::min(text.size(), kTextUnits - 1);
    std::copy_n(text.begin(), units, into);
    if (units < text.size()) {
        std::fill_n(into + units - 3, 3, u'.');
    }
    into[units] = u'\0';
}

void keep(const std::u16string& description, const std::u16string& trace, kxQvFailureKind kind,
          ULONG managementErrorId, kxSysAttributeTagID tag) {
    lastFailure.present = true;
    lastFailure.kind = kind;
    lastFailure.managementErrorId = managementErrorId;
    lastFailure.tag = tag;
    store(lastFailure.description, description);
    store(lastFailure.trace, trace);
}

// Makes one char16_t from each char, with no UTF-8 decoding.
std::u16string widened(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The exchange's own reason, when it has one, decides the kind; otherwise the status code does,
// and any other code is kind other.
kxQvFailureKind kindOf(const tStatus& status) {
    switch (tStatusReason::kindOf(status)) {
        case tStatusReason::tKind::kRefused:
            return kxQvFailureKind::refusedByClock;
        case tStatusReason::tKind::kNoAnswer:
        case tStatusReason::tKind::kWrongAnswer:
            return kxQvFailureKind::noAnswer;
        case tStatusReason::tKind::kSystemCall:
            return kxQvFailureKind::network;
        default:
            break;
    }
    switch (status.code) {
        case kStatusNoData:
            return kxQvFailureKind::noAnswer;
        case kStatusSocketError:
        case kStatusOsObjectError:
            return kxQvFailureKind::network;
        default:
            return kxQvFailureKind::other;
    }
}

// The exchange's own reason when it carries one ("refused by the clock: NOT_SUPPORTED").
std::string causeOf(const tStatus& status) {
    // Falls back to a sentence for the status code when the exchange carries no reason text.
    const std::string reason = tStatusReason::describe(status);
    if (!reason.empty()) {
        return reason;
    }
    switch (status.code) {
        case kStatusNoData:
            return "no valid answer came from the clock";
        case kStatusSocketError:
            return "the network refused a send or a receive";
        case kStatusNoMemory:
            return "memory ran out";
        case kStatusOsObjectError:
            return "an operating-system object could not be made";
        default:
            return "the exchange failed";
    }
}

// A null out pointer is skipped, so a host may ask for only the description or only the trace.
void deliver(const char16_t* text, BSTR* out) {
    if (out != nullptr) {
        *out = qv::dsc::BStr::allocate(text);
    }
}

}  // namespace

void CPtpLastFailure::clear() noexcept {
    lastFailure.present = false;
}

void CPtpLastFailure::record(const char* what, const tStatus& status, kxSysAttributeTagID tag) {
    // A code of 0 carries no exchange, as with the setting failures, so the description is just
    // `what`, with no trace and kind other.
    if (status.code == 0) {
        keep(widened(what), u"", kxQvFailureKind::other, 0, tag);
        return;
    }
    const kxQvFailureKind kind = kindOf(status);
    // Only a refusal by the clock has a management error id; every other kind stores 0.
    const auto errorId = kind == kxQvFailureKind::refusedByClock
                             ? static_cast<ULONG>(tStatusReason::numberOf(status))
                             : 0;
    keep(widened(std::string(what) + ": " + causeOf(status)), widened(traceLineOf(status)), kind,
         errorId, tag);
}

void CPtpLastFailure::recordInvalid(kxSysAttributeTagID tag, const std::u16string& sentence) {
    // A tag missing from the table is named "a tag". The rule sentences end in two spaces, and the
    // loop below trims them so the description ends cleanly.
    const kxQvAttribute* row = kxQvFindAttribute(tag);
    std::u16string description = u"not written, the value of " +
                                 widened(row != nullptr ? row->name : "a tag") +
                                 u" is not valid: " + sentence;
    while (!description.empty() && description.back() == u' ') {
        description.pop_back();
    }
    keep(description, u"", kxQvFailureKind::invalidValue, 0, tag);
}

// Both outputs are nulled first, so with S_FALSE (no failure) the host is left holding no strings.
HRESULT CPtpLastFailure::get(BSTR* description, BSTR* trace) {
    for (BSTR* out : {description, trace}) {
        if (out != nullptr) {
            *out = nullptr;
        }
    }
    if (!lastFailure.present) {
        return S_FALSE;
    }
    deliver(lastFailure.description, description);
    deliver(lastFailure.trace, trace);
    return S_OK;
}

// With no failure stored, the outputs are kind none, 0 and 0, and the result is S_FALSE.
HRESULT CPtpLastFailure::getCause(ULONG* kind, ULONG* managementErrorId, kxSysAttributeTagID* tag) {
    const bool present = lastFailure.present;
    if (kind != nullptr) {
        *kind = static_cast<ULONG>(present ? lastFailure.kind : kxQvFailureKind::none);
    }
    if (managementErrorId != nullptr) {
        *managementErrorId = present ? lastFailure.managementErrorId : 0;
    }
    if (tag != nullptr) {
        *tag = present ? lastFailure.tag : 0;
    }
    return present ? S_OK : S_FALSE;
}

// strnlen bounds each field by its array size, so a component or file name that fills its array
// without a NUL is still read correctly.
std::string CPtpLastFailure::traceLineOf(const tStatus& status) {
    const auto field = [](const char* text, std::size_t size) {
        return std::string(text, strnlen(text, size));
    };
    // The shape is "[component--line--file", padded with dashes to kHeaderWidth, then "] " and the
    // status code in decimal.
    std::string header = "[" + field(status.component, tStatus::kComponentSize) + "--" +
                         std::to_string(status.line) + "--" +
                         field(status.file, tStatus::kFileSize);
    if (header.size() < kHeaderWidth) {
        header.append(kHeaderWidth - header.size(), '-');
    }
    return header + "] " + std::to_string(status.code);
}
