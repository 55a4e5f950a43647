#include <gtest/gtest.h>

#include "corbel/cli/ItemTable.h"

namespace {

using corbel::FailureCause;

// IEEE 1588-2008 Table 72: NO_SUCH_ID (2) and NOT_SUPPORTED (6).
FailureCause refused(ULONG managementErrorId) {
    FailureCause cause = FailureCause::of(E_FAIL);
    cause.kind = kxQvFailureKind::refusedByClock;
    cause.managementErrorId = managementErrorId;
    return cause;
}

// show's table folds a linuxptp group into its heading only when the clock gave none of its
// values, every one for the same reason; the standard rows keep their place and width.
TEST(ItemTable, FoldsAGroupOnlyWhenEveryValueFailedForTheSameReason) {
    const struct {
        std::optional<ULONG> gmIdentity;  // its error, or read
        bool wholeGroup;
        bool folds;
    } cases[] = {{2, true, true}, {std::nullopt, true, false}, {6, true, false}, {2, false, false}};
    for (const auto& [gmIdentity, wholeGroup, folds] : cases) {
        corbel::ItemReading reading{"02-11-22-FF-FE-33-44-55:1", {}, {{kxQvPriority1, 100u}}, {}};
        for (const auto tag : {kxQvMasterOffset, kxQvGmPresent, kxQvGmTimeBaseIndicator}) {
            reading.unread.emplace(tag, refused(2));
        }
        if (gmIdentity.has_value()) {
            reading.unread.emplace(kxQvGmIdentity, refused(*gmIdentity));
        } else {
            reading.values.emplace(kxQvGmIdentity, std::string("02-11-22-FF-FE-33-44-55"));
        }
        if (!wholeGroup) {
            reading.unread.erase(kxQvGmPresent);
        }
        const std::string table = corbel::itemTable(reading);
        EXPECT_NE(table.find("\n  *  priority1            100\n"), std::string::npos) << table;
        EXPECT_NE(
            table.find(folds ? "  time status: not known to this clock\n" : "  time status:\n"),
            std::string::npos)
            << table;
        EXPECT_EQ(table.find("     masterOffset         (not known") != std::string::npos, !folds)
            << table;
    }
}

}  // namespace
