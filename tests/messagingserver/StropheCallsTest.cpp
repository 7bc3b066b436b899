// The XMPP library is opened on first use, once per process, and every call the link makes is
// found in it.
#include <gtest/gtest.h>

#include "kits/StropheCalls.h"

namespace {

TEST(StropheCalls, OpensTheLibraryOnceWithEveryCallTheLinkMakes) {
  std::string why;
  const kits::StropheCalls* calls = kits::stropheCalls(&why);
  ASSERT_NE(calls, nullptr) << why;
#define VAVO_EXPECT_FOUND(name) EXPECT_NE(calls->name, nullptr) << "xmpp_" #name;
  VAVO_STROPHE_CALLS(VAVO_EXPECT_FOUND)
#undef VAVO_EXPECT_FOUND
  EXPECT_EQ(kits::stropheCalls(), calls) << "opened once for the process";
  // The calls work: a context is made and freed.
  calls->initialize();
  xmpp_ctx_t* ctx = calls->ctx_new(nullptr, nullptr);
  ASSERT_NE(ctx, nullptr);
  calls->ctx_free(ctx);
  calls->shutdown();
}

}  // namespace
