/*
 * Tests PrepareProgramStart, which adjusts Qt's environment variables before the application
 * starts. It removes a QT_MAX_CACHED_GLYPH_SIZE above 64 and sets QT_QPA_PLATFORM to xcb only when
 * it is unset. EnvironmentValue sets or unsets one variable for a scope and then restores its
 * earlier state, so later tests find the environment as it was. Read returns nullopt for an unset
 * variable, which tells it apart from an empty one.
 */
#include "app/program_start.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets or removes an environment variable for the life of the object, then
// puts back what was there.
class EnvironmentValue {
public:
    // The old value is saved before Set changes it. A variable that was unset leaves saved_ empty,
    // so the destructor unsets it again.
    EnvironmentValue(const char* name, std::optional<QByteArray> value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            saved_ = qgetenv(name);
        Set(value);
    }
    ~EnvironmentValue() { Set(saved_); }

private:
    void Set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(name_, *value);
        else
            qunsetenv(name_);
    }
    const char* name_;
    std::optional<QByteArray> saved_;
};

std::optional<QByteArray> Read(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

TEST(ProgramStart, KeepsNoGlyphCacheSizeTheFontEngineCannotHonour)
{
    struct Case {
        std::optional<QByteArray> given;
        std::optional<QByteArray> kept;
    };
    // The boundary is 64: 65 is removed and 64 is kept.
    const Case cases[] = {
        {std::nullopt, std::nullopt},  // Qt's own 64
        {QByteArray("200"), std::nullopt},
        {QByteArray("65"), std::nullopt},
        {QByteArray("64"), QByteArray("64")},
        {QByteArray("32"), QByteArray("32")},
        {QByteArray("large"), QByteArray("large")},  // Qt reads it as 0: its own 64
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.value_or("(unset)").toStdString());
        EnvironmentValue glyphs("QT_MAX_CACHED_GLYPH_SIZE", c.given);
        // A set platform is left as it is, so only the glyph variable changes under test.
        EnvironmentValue platform("QT_QPA_PLATFORM", QByteArray("offscreen"));
        PrepareProgramStart();
        EXPECT_EQ(Read("QT_MAX_CACHED_GLYPH_SIZE"), c.kept);
    }
}

// The inner block restores the platform before the second EnvironmentValue is made, so the second
// saves the original state.
TEST(ProgramStart, ChoosesXcbUnlessThePlatformIsChosen)
{
    {
        EnvironmentValue platform("QT_QPA_PLATFORM", std::nullopt);
        PrepareProgramStart();
        EXPECT_EQ(Read("QT_QPA_PLATFORM"), QByteArray("xcb"));
    }
    EnvironmentValue platform("QT_QPA_PLATFORM", QByteArray("wayland"));
    PrepareProgramStart();
    EXPECT_EQ(Read("QT_QPA_PLATFORM"), QByteArray("wayland"));
}

}  // namespace
