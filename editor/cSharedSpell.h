#pragma once

#include "editor/cDict.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class RichTextBox;

// The spell checker: the user's own word list and six public word lists in the folder "Dict"
// (beside the program, else in the installed share folder), the word test, and the colouring of
// the unknown words of a rich-text box. The caller creates it and keeps it while the lists are
// wanted; the lists load on first use and stay loaded.
class cSharedSpell
{
public:
    // Sets the checker up on first use; true while one of the public lists holds words.
    int16_t DictAvailable();
    // True for a number or a date in the system locale's forms, or a word of a list in any case;
    // a word with "'s" is tried again without it.
    int16_t WordOK(const QString &Word);
    // Loads the seven lists afresh, pumping messages after each; false without the folder "Dict"
    // or when no public list holds words.
    int16_t InitDict();
    // Adds the word to the user's list and its file "Custom.txt". Before the lists exist, error 9.
    void AddWordToCustomDict(const QString &Word);
    // Every character but a to z, A to Z, 0 to 9, blank, apostrophe and á é í ñ ó ú becomes a
    // blank; the length stays, so positions still name the same characters.
    void CleanUpScene(QString &StringToClean);
    // Colours the whole text FGColour and every unknown word Spellingcolour, in one edit of the
    // box with its painting locked; the caret comes back where it was. Force is not read.
    void SpellCheckRichText(RichTextBox &txtMain, int16_t Force, int32_t FGColour, int32_t Spellingcolour);
    // Without the lists: how to get them, with the folder they go into.
    void ShowInstructions();

    static constexpr int ListCount = 7;

private:
    using Lists = std::array<cDict, ListCount>;

    // The first list that holds the word; false when none does (a list not reached is logged).
    bool anyListHolds(const QString &word, const std::shared_ptr<Lists> &lists);
    void SaveCaret(RichTextBox &box);
    void RestoreCaret(RichTextBox &box);

    bool m_initialised = false;
    // Shared, so that a second set-up started from the message pumping of a first one replaces the
    // lists without pulling them from under the first.
    std::shared_ptr<Lists> m_lists;
    int16_t m_available = 0;
    int32_t m_savedCaret = 0;
};
