/*
 * Lists the meanings the reader gives RTF control words. Detail that tells words of one meaning
 * apart, such as a border's style or a special character, travels beside the value in the reader's
 * word table.
 */
#pragma once

// What a control word of RTF means to the reader; words of the same meaning share one.
enum class RtfCommand {
    // Unknown is any word the reader has no meaning for; after \* it makes the reader skip the
    // group.
    Unknown,
    Ansi, Mac, Pc, Pca, AnsiCpg, Deff,
    FontTable, FontCharset, FontCodePage, Font, ColorTable, Red, Green, Blue,
    StyleSheet, Style, OutlineLevel,
    Plain, Bold, Italic, AssociatedBold, AssociatedItalic, WesternText, AssociatedText,
    Underline, UnderlineNone, Strike, Color, Background, FontSize,
    Super, Sub, NoSuperSub, Up, Down,
    Pard, Par, Line, Tab, LeftIndent, RightIndent, FirstIndent,
    AlignLeft, AlignCenter, AlignRight, AlignJustify,
    TabPosition, BarTab, TabRight, TabCenter, TabDecimal, TabLeader,
    Page, PageBreakBefore, Section,
    // The table words: a row's start and cell edges, paragraphs in a table, and the ends of cells
    // and rows, with nested forms that the reader turns into tabs and line breaks inside one cell.
    TableRow, CellEdge, InTable, TableDepth, Cell, Row, NestedCell, NestedRow, TableEnd,
    RowGap, CellBorderSide, OtherBorder, BorderStyle, BorderWidth, BorderColor, ParagraphShade, CellShade,
    Field, FieldInstruction, FieldResult,
    Footnote, FootnoteMark, Annotation, ListText,
    Numbering, NumberStyle, NumberStart, NumberBefore, NumberAfter,
    ListTable, List, ListLevel, LevelFormat, LevelStart, LevelText, ListId, ListOverride, ListStyle, ListLevelNumber,
    Unicode, UnicodeSkip,
    // SkipDestination covers destinations whose text is not kept; OtherBlip marks picture formats
    // that are not kept, only PNG and JPEG are.
    SkipDestination, Picture, PngBlip, JpegBlip, OtherBlip,
    PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY,
    ShapePicture, Object, Result, Shape, ShapeInstruction, ShapeName, ShapeValue,
    ShapeLeft, ShapeTop, ShapeRight, ShapeBottom,
    Special,
};
