#include "services/locale/locale_pref.hpp"

#include "fixture.hpp"
#include "services/app_data.hpp"

namespace tallio::testing {
namespace {

using services::get_locale_pref;
using services::set_locale_pref;

class LocalePref : public ServicesTest {
protected:
    void SetUp() override { create_database(); }

    fs::path config_json() const { return config_dir() / "config.json"; }
    std::optional<std::string> stored() const {
        return query_text("SELECT value FROM app_prefs WHERE key = 'locale'");
    }
};

TEST_F(LocalePref, StoresTheNormalisedCodeInBothPlaces) {
    const auto moment = std::chrono::system_clock::time_point(std::chrono::seconds(1741079727));
    ASSERT_TRUE(services::ensure_app_data(folders_, [moment] { return moment; }));
    ASSERT_TRUE(set_locale_pref(database_, " EN "));
    EXPECT_EQ(stored(), "en");
    EXPECT_EQ(get_locale_pref(database_).value(), "en");
    EXPECT_EQ(read_file(config_json()),
              "{\n"
              "  \"created_at\": \"2025-03-04T09:15:27+00:00\",\n"
              "  \"db_version\": 1,\n"
              "  \"last_export_dir\": null,\n"
              "  \"locale\": \"en\",\n"
              "  \"theme\": \"light\"\n"
              "}");

    // Members written out of order by hand come back sorted by byte value, nested ones too.
    write_file(config_json(), R"({"theme": "dark", "locale": "es", "created_at": "x", "db_version": 1,
                                 "last_export_dir": null, "Zeta": [1, {"b": 2, "a": 1}]})");
    ASSERT_TRUE(set_locale_pref(database_, "en"));
    EXPECT_EQ(read_file(config_json()),
              "{\n"
              "  \"Zeta\": [\n"
              "    1,\n"
              "    {\n"
              "      \"a\": 1,\n"
              "      \"b\": 2\n"
              "    }\n"
              "  ],\n"
              "  \"created_at\": \"x\",\n"
              "  \"db_version\": 1,\n"
              "  \"last_export_dir\": null,\n"
              "  \"locale\": \"en\",\n"
              "  \"theme\": \"dark\"\n"
              "}");
}

TEST_F(LocalePref, AMissingOrUnparsableConfigJsonBecomesTheLocaleAlone) {
    ASSERT_TRUE(set_locale_pref(database_, "PT"));
    EXPECT_EQ(read_file(config_json()), "{\n  \"locale\": \"pt\"\n}");

    for (const char* broken : {"{\"locale\": ", "", "\xEF\xBB\xBF{}", "not json"}) {
        write_file(config_json(), broken);
        ASSERT_TRUE(set_locale_pref(database_, "es"));
        EXPECT_EQ(read_file(config_json()), "{\n  \"locale\": \"es\"\n}") << broken;
    }
}

TEST_F(LocalePref, JsonThatIsNotAnObjectIsWrittenBackUnchanged) {
    const std::pair<const char*, const char*> cases[] = {
        {"[ \"a\" ,1 ]", "[\n  \"a\",\n  1\n]"},
        {"\"text\"", "\"text\""},
        {"  42 ", "42"},
    };
    for (const auto& [content, written] : cases) {
        write_file(config_json(), content);
        ASSERT_TRUE(set_locale_pref(database_, "en"));
        EXPECT_EQ(read_file(config_json()), written);
    }
    EXPECT_EQ(stored(), "en");
}

TEST_F(LocalePref, UnsupportedCodesWriteNothing) {
    write_file(config_json(), "{}");
    EXPECT_EQ(set_locale_pref(database_, "fr").error(), "unsupported locale: fr");
    EXPECT_EQ(set_locale_pref(database_, " es-ES ").error(), "unsupported locale: es-es");
    EXPECT_EQ(set_locale_pref(database_, "   ").error(), "unsupported locale: ");
    EXPECT_EQ(stored(), "es");
    EXPECT_EQ(read_file(config_json()), "{}");
}

TEST_F(LocalePref, FileFailuresLeaveTheNewCodeInTheDatabase) {
    fs::create_directories(config_json());
    EXPECT_EQ(set_locale_pref(database_, "en").error(), "Is a directory");
    EXPECT_EQ(stored(), "en");
    fs::remove(config_json());

    write_file(config_json(), "{\"locale\": \"es\xFF\"}");
    EXPECT_EQ(set_locale_pref(database_, "pt").error(), "config.json is not valid UTF-8");
    EXPECT_EQ(stored(), "pt");
    EXPECT_EQ(read_file(config_json()), "{\"locale\": \"es\xFF\"}");
    fs::remove(config_json());

    // A dangling link: nothing to read, and the write through it fails.
    fs::create_symlink(temp_.path() / "missing" / "config.json", config_json());
    EXPECT_EQ(set_locale_pref(database_, "es").error(), "write config.json: No such file or directory");
    EXPECT_EQ(stored(), "es");
}

TEST_F(LocalePref, DatabaseFailuresStopBeforeTheFile) {
    execute("DROP TABLE app_prefs");
    EXPECT_EQ(set_locale_pref(database_, "en").error(), "app_prefs locale: no such table: app_prefs");
    EXPECT_FALSE(fs::exists(config_json()));

    FakeFolders lost(temp_.path());
    lost.lose_config_base();
    services::HostDatabase lost_database(lost);
    EXPECT_EQ(set_locale_pref(lost_database, "en").error(), "app_config_dir: unknown path");
    EXPECT_EQ(get_locale_pref(lost_database).error(), "app_config_dir: unknown path");
}

TEST_F(LocalePref, ReadingFallsBackToSpanishAndOtherwiseReturnsTheStoredValue) {
    execute("UPDATE app_prefs SET value = ' FR ' WHERE key = 'locale'");
    EXPECT_EQ(get_locale_pref(database_).value(), " FR ");

    execute("UPDATE app_prefs SET value = x'656e' WHERE key = 'locale'");
    EXPECT_EQ(get_locale_pref(database_).value(), "es");

    execute("DELETE FROM app_prefs WHERE key = 'locale'");
    EXPECT_EQ(get_locale_pref(database_).value(), "es");

    execute("DROP TABLE app_prefs");
    EXPECT_EQ(get_locale_pref(database_).value(), "es");

    // A locale set after the row was deleted creates it again.
    execute("CREATE TABLE app_prefs (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    ASSERT_TRUE(set_locale_pref(database_, "pt"));
    EXPECT_EQ(get_locale_pref(database_).value(), "pt");
}

}  // namespace
}  // namespace tallio::testing
