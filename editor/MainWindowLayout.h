#pragma once

// The main window's resize rule, all lengths in twips. The box keeps its top; its width and
// height follow the window's outer size less the frame, title bar, menu bar, status bar and
// margins. A size that would come out negative (a very small window) is not assigned, so the
// box keeps its last valid one.
class MainWindowLayout
{
public:
    struct Box {
        int left = 60;
        int top = 48;
        int width = 6756;
        int height = 4560;
        friend bool operator==(const Box &, const Box &) = default;
    };
    struct Window {
        int width = 0;            // outer size
        int height = 0;
        int frameWidth = 0;       // one side's sizable frame
        int titleHeight = 0;
        int menuHeight = 0;
        int statusBarHeight = 0;
    };

    static Box resized(Box box, const Window &window);
};
