#include "platform/profile.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString IniIn(const TempDir& dir)
{
    return QString::fromStdString((dir.path() / "Brevindo" / "ProVersion" / "Sonadri.ini").string());
}

TEST(Profile, MissingKeysReadTheirDefaults)
{
    TempDir dir;
    Profile profile(IniIn(dir));
    EXPECT_EQ(profile.GetInt("Setup", "Video_Width", 408), 408);
    EXPECT_EQ(profile.GetString("Setup", "BackgroundVideo", "x"), "x");
    EXPECT_FALSE(profile.Contains("Setup", "Video_Width"));
}

TEST(Profile, ValuesSurviveAReopen)
{
    TempDir dir;
    const QString path = IniIn(dir);
    const QString song = QStringLiteral("/home/ca sĩ/Nhạc, Bài Hát/Ngày Xưa.mp3");
    {
        Profile profile(path);
        EXPECT_TRUE(profile.WriteInt("Setup", "Player_Left", -25));
        EXPECT_TRUE(profile.WriteInt("Setup", "LyricColorMale", 0xEE0000));
        EXPECT_TRUE(profile.WriteString("Setup", "BackgroundVideo", song));
        EXPECT_TRUE(profile.WriteString("Setup", "SongsLocation1", ""));
    }
    Profile again(path);
    EXPECT_EQ(again.GetInt("Setup", "Player_Left", 0), -25);
    EXPECT_EQ(again.GetInt("Setup", "LyricColorMale", 0), 0xEE0000);
    EXPECT_EQ(again.GetString("Setup", "BackgroundVideo", ""), song);
    EXPECT_EQ(again.GetString("Setup", "SongsLocation1", "unset"), "");
}

TEST(Profile, TextWhereANumberBelongsReadsTheDefault)
{
    TempDir dir;
    const QString path = IniIn(dir);
    Profile writer(path);
    writer.WriteString("Setup", "Video_Top", "abc");
    writer.WriteString("Setup", "Video_Left", "12px");
    writer.WriteString("Setup", "Video_Height", " 300 ");
    Profile profile(path);
    EXPECT_EQ(profile.GetInt("Setup", "Video_Top", 182), 182);
    EXPECT_EQ(profile.GetInt("Setup", "Video_Left", 0), 0);
    EXPECT_EQ(profile.GetInt("Setup", "Video_Height", 346), 300);
}

TEST(Profile, HandWrittenCommasStayOneText)
{
    TempDir dir;
    const QString path = QString::fromStdString(
        dir.Write("p.ini", "[Setup]\nSongsLocation1=\"/m/a, b\"\nSongsLocation2=/m/a,b\n").string());
    Profile profile(path);
    EXPECT_EQ(profile.GetString("Setup", "SongsLocation1", ""), "/m/a, b");
    EXPECT_EQ(profile.GetString("Setup", "SongsLocation2", ""), "/m/a,b");
}

}  // namespace
