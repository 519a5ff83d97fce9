/*
 * Checks that RemoteServices builds a download address as root, one "/" and file name, with no
 * clean-up of either part, and that the main and fallback addresses come from their own roots.
 */
#include "Lib/Base/Res/RemoteServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RemoteServicesTest, AddressesArePlainConcatenation) {
    struct Case {
        const char* root;
        const char* fileName;
        const char* expected;
    };
    const Case cases[] = {
        // The name keeps its case; the root is used as given.
        {"http://res.example/android/13100", "Code_Hotfix_3F2A9C0D11E4B7A8.bundle",
         "http://res.example/android/13100/Code_Hotfix_3F2A9C0D11E4B7A8.bundle"},
        {"http://res.example/", "DefaultPackage.version", "http://res.example//DefaultPackage.version"},
        {"", "a.bundle", "/a.bundle"},
        {"http://h", "", "http://h/"},
        {"", "", "/"},
        // Nothing is escaped.
        {"http://h/资源", "名 字?.bundle", "http://h/资源/名 字?.bundle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The same root is given twice so that one expected value serves for both methods. The
        // next test uses two different roots, which would show if they were swapped.
        RemoteServices services(c.root, c.root);
        EXPECT_EQ(services.GetRemoteMainURL(c.fileName), c.expected);
        EXPECT_EQ(services.GetRemoteFallbackURL(c.fileName), c.expected);
    }
}

TEST(RemoteServicesTest, MainAndFallbackUseTheirOwnRoot) {
    RemoteServices services("http://main", "http://fallback");
    // Called through the interface, which is how the package code sees the service.
    packages::IRemoteServices& hook = services;
    EXPECT_EQ(hook.GetRemoteMainURL("x.bundle"), "http://main/x.bundle");
    EXPECT_EQ(hook.GetRemoteFallbackURL("x.bundle"), "http://fallback/x.bundle");
}

}  // namespace
