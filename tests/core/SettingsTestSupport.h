#pragma once

#include "core/cSHAREDSettings.h"
#include "core/cSharedLogging.h"
#include "platform/runtime/ErrorTrap.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

// A store of its own, a temporary folder and the action lines of trapped errors as
// "text|routine|module".
class SettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The shared logger connects itself to ErrorTrap when it is first used; it must not
        // take the lines from this test later on.
        gSharedLogging();
        ErrorTrap::setActionLogger([this](const QString &text, const QString &routine, const QString &moduleTag) {
            actions.append(text + QLatin1Char('|') + routine + QLatin1Char('|') + moduleTag);
        });
    }
    void TearDown() override { cSharedLogging::connectErrorTrap(); }

    QString path(const QString &name) const { return folder.filePath(name); }
    QStringList names() const
    {
        QStringList all;
        for (int i = 1; i <= store.SettingsCount(); ++i)
            all.append(store.SettingNameByIndex(i));
        return all;
    }

    QTemporaryDir folder;
    QStringList actions;
    cSHAREDSettings store;
};

inline std::string str(const QString &text)
{
    return text.toStdString();
}
