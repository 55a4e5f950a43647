/*
 * Checks and writes the PTP clock attributes that a host changes in a property bag. kRules pairs
 * each settable tag with its rejection sentence, a range check and the proxy request that writes
 * it, and rulesMatchTable proves at compile time that the rules agree with kxQvAttributes.
 * validate and apply both walk changedTags in the bag's order, skip tags without a rule, and read
 * each value with readChanged in its row's type before checking it. validate gathers the accepted
 * tags and every rejection sentence. apply checks and sends the values one by one to the clock
 * that lookup finds, and stops at the first invalid value or failed request, naming its tag in the
 * failure.
 */
#include "expert/clocks/CPtpAttributeWriter.h"

#include <optional>
#include <vector>

#include "expert/CQVComPtr.h"
#include "expert/clocks/CPtpValueFormat.h"
#include "platform/BStr.h"
#include "ptp/TLVs/tGrandmasterSettingsNPTLV.h"

namespace {

using nQVPTPMGMT000::iPTPClockProxy;

// A changed value read from the bag in its tag's type (one field is meaningful).
struct tChangedValue {
    // Filled only for rows of type kxSysPropertyTypeBool; every rule treats any nonzero value as
    // true.
    BOOL flag = 0;
    LONG signedValue = 0;
    ULONG unsignedValue = 0;
    // Only the Announce Receipt Timeout rule reads this field, which is why that rule also checks
    // that the value is a whole number.
    double real = 0.0;
    std::u16string text;
    // Read through IkxSysPropertyBag2, because the plain bag has no timestamp getter.
    kxSysAttrTimestampUTC time{};
};

// Octets of UTF-8, as PTP carries texts.
constexpr std::size_t kMaxUserDescription = 128;

// The description as it goes on the wire; nothing for a text without a faithful form there:
// a lone surrogate (no UTF-8), or a NUL, which would end the text early.
std::optional<std::string> wireText(const std::u16string& text) {
    // ptpText gives nothing for a text that has no UTF-8 form, so both kinds of unfaithful text
    // end up as nullopt here.
    auto octets = CPtpValueFormat::ptpText(text);
    // An embedded NUL, as in u"ab\0c", would cut the C string that setUserDescription receives, so
    // such a text is rejected as a whole.
    if (!octets || octets->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return octets;
}

// Only -127..127 passes, so -128 is rejected even though it fits in an int8; low8 then keeps every
// accepted value exactly.
bool interval(const tChangedValue& v) {
    return v.signedValue >= -127 && v.signedValue <= 127;
}
// The value is unsigned, so only the upper bound needs a check.
bool priority(const tChangedValue& v) {
    return v.unsignedValue <= 255;
}
// Used for boolean tags, where the check is the bag read itself: readChanged yields nothing unless
// GetBool succeeds.
bool always(const tChangedValue&) {
    return true;
}
// Keeps the low octet; callers check the range first, so for example 200 stays 200.
std::uint8_t low8(ULONG value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}
// Masks to an octet and reinterprets it as signed: -5 & 0xFF is 0xFB (251), which as int8 is -5
// again.
std::int8_t low8(LONG value) {
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(value & 0xFF));
}

// Used by the grandmaster fields that are one unsigned octet on the wire.
bool octet(const tChangedValue& v) {
    return v.unsignedValue <= 255;
}

using tGmSettings = nQVPTP000::tGrandmasterSettingsNPTLV::tSettings;

// The grandmaster settings go to the clock as one whole: the clock's current ones with the
// changed field, so that the fields not named keep their values.
void writeGm(iPTPClockProxy& p, tStatus& s, const std::function<void(tGmSettings&)>& change) {
    // Each grandmaster write costs two exchanges, a GET and then a SET; if the read fails, nothing
    // is sent and s carries that failure.
    const auto current = p.getGrandmasterSettingsNP(s);
    if (s.failed()) {
        return;
    }
    // Starts from the clock's current values so that the SET, which carries every field, changes
    // only the one that `change` touches.
    tGmSettings settings = current.getSettings();
    change(settings);
    nQVPTP000::tGrandmasterSettingsNPTLV request;
    // If the TLV cannot be built, s fails and no SET goes out.
    request.setSettings(settings, s);
    if (s.succeeded()) {
        p.setGrandmasterSettingsNP(request, s);
    }
}

// valid always runs before apply, so apply may rely on its check (the time rule dereferences an
// optional that valid has tested); message is appended to the host's text on rejection.
struct tSettableRule {
    kxQvAttributeTag tag;
    const char16_t* message;
    bool (*valid)(const tChangedValue&);
    void (*apply)(iPTPClockProxy&, const tChangedValue&, tStatus&);
};

// The checks, sentences and requests of the settable tags; their types, and which tags are
// settable at all, are kxQvAttributes' (checked below).
constexpr tSettableRule kRules[] = {
    {kxQvUserDescription, u"User Description must be a string <= 128 chars.  ",
     [](const tChangedValue& v) {
         // The limit counts UTF-8 octets, not characters: 100 characters of two octets each make
         // 200 octets, which is rejected.
         const auto octets = wireText(v.text);
         return octets && octets->size() <= kMaxUserDescription;
     },
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // apply only gets here after valid has passed, so wireText has a value and the empty
         // fallback is not used.
         p.setUserDescription(wireText(v.text).value_or("").c_str(), s);
     }},
    {kxQvDomainNumber, u"Domain must be an integer within the range 0 (PTP default domain) to 3.  ",
     [](const tChangedValue& v) { return v.unsignedValue <= 3; },
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // Passes after the 0..3 check, so low8 keeps the domain number unchanged.
         p.setDomain(low8(v.unsignedValue), s);
     }},
    {kxQvPriority1, u"Priority values must be integers within the range 0-255.  ", priority,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // priority has already bounded the value to 0..255.
         p.setPriority1(low8(v.unsignedValue), s);
     }},
    {kxQvPriority2, u"Priority values must be integers within the range 0-255.  ", priority,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         p.setPriority2(low8(v.unsignedValue), s);
     }},
    {kxQvSlaveOnly, u"Slave Only must be a boolean.  ", always,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) { p.setSlaveOnly(v.flag != 0, s); }},
    {kxQvAnnounceReceiptTimeout,
     u"Announce Receipt Timeout must be an integer within the range 2-255.  ",
     [](const tChangedValue& v) {
         // The range is tested before the cast to int, so the cast stays within int; 2.5 fails
         // because the cast gives 2, which differs from 2.5.
         return v.real >= 2.0 && v.real <= 255.0 &&
                v.real == static_cast<double>(static_cast<int>(v.real));
     },
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // A whole number from 2 to 255 converts to uint8 exactly.
         p.setAnnounceReceiptTimeout(static_cast<std::uint8_t>(v.real), s);
     }},
    {kxQvLogAnnounceInterval, u"Announce Interval must be an integer within the range -127-127.  ",
     interval,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // interval has already bounded the value to -127..127, so low8 is exact.
         p.setLogAnnounceInterval(low8(v.signedValue), s);
     }},
    {kxQvLogSyncInterval, u"Sync Interval must be an integer within the range -127-127.  ",
     interval,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // Same bounds and conversion as the announce interval.
         p.setLogSyncInterval(low8(v.signedValue), s);
     }},
    {kxQvLogMinPdelayReqInterval,
     u"MinPDelReqIntvl values must be integers within the range -127-127.  ", interval,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // Same bounds and conversion as the other log intervals.
         p.setLogMinPdelayReqInterval(low8(v.signedValue), s);
     }},
    {kxQvTime, u"Time values must have a year >= 1970.  ",
     [](const tChangedValue& v) { return CPtpValueFormat::ptpTimeOf(v.time).has_value(); },
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // valid has already confirmed that ptpTimeOf gives a value, so the dereference follows a
         // passed check.
         p.setTime(*CPtpValueFormat::ptpTimeOf(v.time), s);
     }},
    {kxQvPortEnabled, u"ClkSyncEnabled must be a boolean.  ", always,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // A true value enables the port and a false one disables it, each as its own request.
         if (v.flag != 0) {
             p.enablePort(s);
         } else {
             p.disablePort(s);
         }
     }},
    {kxQvGmClockClass, u"GM Clock Class must be an integer within the range 0-255.  ", octet,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // One field of the clock quality changes; writeGm keeps the rest.
         writeGm(p, s, [&](tGmSettings& g) { g.clockQuality.clockClass = low8(v.unsignedValue); });
     }},
    {kxQvGmClockAccuracy, u"GM Clock Accuracy must be an integer within the range 0-255.  ", octet,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // Same read-modify-write as the clock class.
         writeGm(p, s,
                 [&](tGmSettings& g) { g.clockQuality.clockAccuracy = low8(v.unsignedValue); });
     }},
    {kxQvGmOffsetScaledLogVariance,
     u"GM Offset Scaled Log Variance must be an integer within the range 0-65535.  ",
     [](const tChangedValue& v) { return v.unsignedValue <= 0xFFFF; },
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         writeGm(p, s, [&](tGmSettings& g) {
             // After the 0xFFFF check the uint16 cast is exact.
             g.clockQuality.offsetScaledLogVariance = static_cast<std::uint16_t>(v.unsignedValue);
         });
     }},
    {kxQvGmCurrentUtcOffset, u"GM UTC Offset must be an integer within the range -32768-32767.  ",
     [](const tChangedValue& v) { return v.signedValue >= -32768 && v.signedValue <= 32767; },
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // After the -32768..32767 check the int16 cast is exact.
         writeGm(p, s,
                 [&](tGmSettings& g) { g.utcOffset = static_cast<std::int16_t>(v.signedValue); });
     }},
    {kxQvGmLeap61, u"GM Leap 61 must be a boolean.  ", always,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // Each grandmaster flag is its own GET and SET, so a bag that changes several flags makes
         // one round trip per flag.
         writeGm(p, s, [&](tGmSettings& g) { g.leap61 = v.flag != 0; });
     }},
    {kxQvGmLeap59, u"GM Leap 59 must be a boolean.  ", always,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // Same read-modify-write as Leap 61.
         writeGm(p, s, [&](tGmSettings& g) { g.leap59 = v.flag != 0; });
     }},
    {kxQvGmCurrentUtcOffsetValid, u"GM UTC Offset Valid must be a boolean.  ", always,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // Same read-modify-write as Leap 61.
         writeGm(p, s, [&](tGmSettings& g) { g.utcOffsetValid = v.flag != 0; });
     }},
    {kxQvGmPtpTimescale, u"GM PTP Timescale must be a boolean.  ", always,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // Same read-modify-write as Leap 61.
         writeGm(p, s, [&](tGmSettings& g) { g.ptpTimescale = v.flag != 0; });
     }},
    {kxQvGmTimeTraceable, u"GM Time Traceable must be a boolean.  ", always,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // Same read-modify-write as Leap 61.
         writeGm(p, s, [&](tGmSettings& g) { g.timeTraceable = v.flag != 0; });
     }},
    {kxQvGmFrequencyTraceable, u"GM Frequency Traceable must be a boolean.  ", always,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // Same read-modify-write as Leap 61.
         writeGm(p, s, [&](tGmSettings& g) { g.frequencyTraceable = v.flag != 0; });
     }},
    {kxQvGmTimeSource, u"GM Time Source must be an integer within the range 0-255.  ", octet,
     [](iPTPClockProxy& p, const tChangedValue& v, tStatus& s) {
         // octet has bounded the time source to one octet.
         writeGm(p, s, [&](tGmSettings& g) { g.timeSource = low8(v.unsignedValue); });
     }},
};

// One rule for each tag that the attribute table marks settable, and for no other.
constexpr bool rulesMatchTable() {
    // Each row must have a rule exactly when it is marked settable. Comparing the count with the
    // size of kRules then also catches two rules for one tag, or a rule for a tag absent from the
    // table: either leaves settable smaller than std::size(kRules).
    std::size_t settable = 0;
    for (const kxQvAttribute& row : kxQvAttributes) {
        bool ruled = false;
        for (const tSettableRule& rule : kRules) {
            ruled = ruled || rule.tag == row.tag;
        }
        // Fails for a settable row without a rule and for a non-settable row that has one.
        if (ruled != row.settable) {
            return false;
        }
        settable += row.settable ? 1 : 0;
    }
    return settable == std::size(kRules);
}
// Adding a settable row to kxQvAttributes without a rule, or a rule without a settable row, stops
// the build here.
static_assert(rulesMatchTable(), "every settable tag of kxQvAttributes has one rule");

// A linear search over the rules; nullptr means the tag is not settable, and both callers skip
// such tags.
const tSettableRule* ruleOf(kxSysAttributeTagID tag) {
    for (const tSettableRule& rule : kRules) {
        if (rule.tag == tag) {
            return &rule;
        }
    }
    return nullptr;
}

// The tag's value in the type of its row; nothing when the bag holds none of that type.
std::optional<tChangedValue> readChanged(IkxSysPropertyBag& bag, kxSysAttributeTagID tag) {
    // A tag without a row has no type to read it in, so it yields nothing.
    const kxQvAttribute* row = kxQvFindAttribute(tag);
    if (row == nullptr) {
        return std::nullopt;
    }
    tChangedValue value;
    // Starting from E_FAIL makes any row type missing from the switch yield nothing.
    HRESULT result = E_FAIL;
    switch (row->type) {
        case kxSysPropertyTypeBool:
            result = bag.GetBool(tag, &value.flag);
            break;
        case kxSysPropertyTypeLong:
            result = bag.GetLong(tag, &value.signedValue);
            break;
        case kxSysPropertyTypeULong:
            result = bag.GetULong(tag, &value.unsignedValue);
            break;
        case kxSysPropertyTypeDouble:
            result = bag.GetDouble(tag, &value.real);
            break;
        case kxSysPropertyTypeString: {
            BSTR text = nullptr;
            result = bag.GetString(tag, &text);
            // A successful read that gives a null BSTR leaves the text empty.
            if (SUCCEEDED(result) && text != nullptr) {
                value.text = qv::dsc::OleText::toLibrary(text, qv::dsc::BStr::length(text));
            }
            // Released on every path, whether or not the read succeeded.
            qv::dsc::BStr::release(text);
            break;
        }
        case kxSysPropertyTypeTimestamp: {
            // The timestamp getter lives on the second interface; a bag without it yields nothing
            // for time tags.
            CQVComPtr<IkxSysPropertyBag2> second;
            result = bag.QueryInterface(IID_IkxSysPropertyBag2,
                                        reinterpret_cast<void**>(second.Receive()));
            if (SUCCEEDED(result)) {
                result = second->GetTimestamp(tag, &value.time);
            }
            break;
        }
        default:
            break;
    }
    // Only the field that matches the row's type is set; all the others keep their zero values.
    return SUCCEEDED(result) ? std::optional<tChangedValue>(value) : std::nullopt;
}

// The changed tags in the bag's order (none when the bag reports none).
std::vector<kxSysAttributeTagID> changedTags(IkxSysPropertyBag& bag) {
    // A bag without IkxSysPropertyBag2 reports no changes, so validate returns S_FALSE and apply
    // returns S_OK without contacting any clock.
    std::vector<kxSysAttributeTagID> tags;
    CQVComPtr<IkxSysPropertyBag2> second;
    if (FAILED(bag.QueryInterface(IID_IkxSysPropertyBag2,
                                  reinterpret_cast<void**>(second.Receive())))) {
        return tags;
    }
    CQVComPtr<IkxSysEnumPropertyTag> changed;
    // Only S_OK counts; S_FALSE or a null enumerator means that no tags changed.
    if (second->EnumerateChangedTags(changed.Receive()) != S_OK || !changed) {
        return tags;
    }
    kxSysAttributeTagID tag = 0;
    ULONG fetched = 0;
    // Fetches one tag at a time and stops at the first call that is not S_OK or that fetches
    // nothing.
    while (changed->Next(1, &tag, &fetched) == S_OK && fetched == 1) {
        tags.push_back(tag);
    }
    return tags;
}

}  // namespace

// Does not stop at the first bad value: every rejected tag adds its sentence, and each sentence
// ends in two spaces, so they read as one text. Valid tags go into accepted even when another is
// rejected, and the set is never cleared. The result is CORBEL_E_INVALID_VALUE if anything was
// rejected, otherwise S_FALSE if nothing settable changed, otherwise S_OK.
HRESULT CPtpAttributeWriter::validate(IkxSysPropertyBag& bag, tTagSet& accepted,
                                      std::u16string& message) {
    bool rejected = false;
    for (const kxSysAttributeTagID tag : changedTags(bag)) {
        const tSettableRule* rule = ruleOf(tag);
        // Tags that are not settable are neither accepted nor rejected.
        if (rule == nullptr) {
            continue;
        }
        const auto value = readChanged(bag, tag);
        // A value missing from the bag in its row's type counts as rejected, just like one out of
        // range.
        if (value && rule->valid(*value)) {
            accepted.insert(tag);
        } else {
            message += rule->message;
            rejected = true;
        }
    }
    if (rejected) {
        return CORBEL_E_INVALID_VALUE;
    }
    return accepted.empty() ? S_FALSE : S_OK;
}

// The clock is looked up at the first settable tag, so a bag with none succeeds without any clock.
// Writes already made stay in place when a later tag fails.
HRESULT CPtpAttributeWriter::apply(IkxSysPropertyBag& bag, const tClockLookup& lookup,
                                   tApplyFailure& failure) {
    iPTPClockProxy* proxy = nullptr;
    for (const kxSysAttributeTagID tag : changedTags(bag)) {
        const tSettableRule* rule = ruleOf(tag);
        if (rule == nullptr) {
            continue;
        }
        // Set before the lookup, so when no clock is found the failure names this tag while
        // failure.status stays unfailed; ApplyChanges uses that difference to tell the two E_FAIL
        // cases apart.
        failure.tag = tag;
        if (proxy == nullptr && (proxy = lookup()) == nullptr) {
            return E_FAIL;
        }
        // A host may skip validation: a value it would reject is never sent, and nothing after.
        const auto value = readChanged(bag, tag);
        // The value is checked again here, so an invalid one stops the walk before it or any later
        // tag is sent.
        if (!value || !rule->valid(*value)) {
            failure.sentence = rule->message;
            return CORBEL_E_INVALID_VALUE;
        }
        // The rule reports through failure.status, which then holds the failed exchange for the
        // caller.
        rule->apply(*proxy, *value, failure.status);
        if (failure.status.failed()) {
            return E_FAIL;
        }
    }
    // On success no tag is named.
    failure.tag = 0;
    return S_OK;
}
