#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Sets LC_ALL for one test (code page 0 follows it), putting the old value
// back.
class LocaleForTest {
public:
    explicit LocaleForTest(const char* locale)
    {
        if (const char* old = std::getenv("LC_ALL"))
            saved_ = old;
        setenv("LC_ALL", locale, 1);
    }
    ~LocaleForTest()
    {
        if (saved_)
            setenv("LC_ALL", saved_->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    LocaleForTest(const LocaleForTest&) = delete;
    LocaleForTest& operator=(const LocaleForTest&) = delete;

private:
    std::optional<std::string> saved_;
};
