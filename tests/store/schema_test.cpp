#include <gtest/gtest.h>
#include <sqlite3.h>

#include "store/schema.hpp"

TEST(InitialSchema, IsTheCompiledInScriptWithItsHeader) {
    EXPECT_TRUE(tallio::store::kInitialSchema.starts_with("-- TALLIO Local-First — initial schema (v1)\n"));
    EXPECT_NE(tallio::store::kInitialSchema.find("PRAGMA foreign_keys = ON;"), std::string_view::npos);
}
