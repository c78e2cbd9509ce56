#pragma once

// Tests of the search-engine ping: every engine's ping address (the setting
// SocketSubmitter reads) points at a loopback server, named after the engine:
// "/google?sitemap=", "/yahoo?sitemap=" and so on. The settings are reset
// afterwards.

#include <gtest/gtest.h>

#include "HttpFixture.h"

class PingEnginesTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    HttpFixture::Server server;
};
