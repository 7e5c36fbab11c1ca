#pragma once

#include "core/cSHAREDSetting.h"
#include "platform/runtime/Collection.h"
#include "platform/runtime/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>

// The program's settings: named values in memory, in the order their names were first stored,
// found by name without regard to case ("," is removed from every name). The settings file holds
// one line a setting: the name in upper case, "," and the value as Print # writes it, CR LF.
// A boolean is kept as the 16-bit integer -1 or 0; after a reload every value is text, except
// the true and false words, which load as -1 and 0.
//
// Numbered sets keep a list of values under one set name in ordinary settings: S_INDEX holds
// the highest member index handed out, S_1, S_2, ... the members.
class cSHAREDSettings
{
public:
    // The stored proxy password ("ProxyPwd") holds each typed character's Windows-1252 code raised
    // by this offset; reading the file knows the field's characters by it.
    static constexpr int StoredPasswordOffset = 97;

    int32_t SettingsCount() const;
    // The name of the setting at the 1-based position; empty text outside 1 to SettingsCount.
    QString SettingNameByIndex(int32_t Index) const;

    void sSet(const QString &SettingTitle, const Variant &SettingValue);
    void StoreSetting(const QString &SettingTitle, const Variant &SettingValue);

    // The value, or the default when it is zero, empty, false or no number.
    Variant sGetWD(const QString &SettingName, const Variant &DefaultIfZero);
    Variant RetrieveWithDefault(const QString &SettingTitle, const Variant &DefaultIfZero);

    void DeleteAllSettings();

    // The value, or the default when there is no such setting; a true or false word (trimmed, in
    // any case, English or the locale's) comes back as a boolean.
    Variant sGet(const QString &SettingTitle, const Variant &DefaultIfUnknown = Variant()) const;
    Variant RetrieveSetting(const QString &SettingTitle, const Variant &DefaultIfUnknown = Variant()) const;

    int16_t IsSettingPresent(const QString &SettingTitle) const;

    // Replaces the file by the whole store, through a crash-safe write; the file is left readable
    // by its owner only. False when it was not written: the user is told, except for a file that
    // LoadSettings could not read, which is never written over (the user was told then).
    int16_t SaveSettings(const QString &SettingsFile);
    // Replaces the store by the file's settings; a missing file leaves the store empty. A file
    // that cannot be read whole, or one of more than 16 MiB, leaves it empty too, and the user is
    // told.
    void LoadSettings(const QString &SettingsFile);
    // What the user is told when the settings could not be saved.
    static QString NotSavedMessage(const QString &SettingsFile);

    void DeleteSettingByName(const QString &SettingName);
    void DeleteSetting(int32_t Index);

    // Numbered sets. A value that S_INDEX holds and that is no number makes these fail with
    // error 13, raised to the caller.
    int32_t AddToSet(const QString &SettingTitle, const Variant &SettingValue);
    int32_t LastIndexInSet(const QString &SettingTitle) const;
    void DeleteFromSetByValue(const QString &SettingTitle, const Variant &Value);
    int16_t ValueInSet(const QString &SettingTitle, const Variant &ValueToFind) const;
    int32_t SetCount(const QString &SettingTitle) const;
    void DeleteASet(const QString &SetName);

    // Orders the settings by name, by character code (upper case before lower case).
    void SortSettings();

private:
    void AddSetting(const QString &name, const Variant &value);
    void RemoveFromSetAt(const QString &setName, int16_t index);
    std::shared_ptr<cSHAREDSetting> recordAt(int index) const;
    // Writes the whole store once; a failure raises the runtime's error. False when the file
    // could not be opened.
    bool writeFile(const QString &SettingsFile) const;

    std::unique_ptr<Collection> m_settings = std::make_unique<Collection>();
    QString m_unreadFile;   // the settings file that was there but could not be read
};

// The program-wide store, created on first use and never destroyed.
cSHAREDSettings &gSHAREDSettings();
