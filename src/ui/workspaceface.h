// The faces of the report workspace and of its printout. The designed face is proportional, so
// report columns that line up in blanks do not line up on screen or paper; the fixed-width
// choice (Options, Fixed-width Workspace) takes a monospaced face for both instead.
#pragma once

#include <QFont>
#include <string>

namespace ferrow::ui {

inline constexpr const char* kFixedWidthFace = "Liberation Mono";

// The workspace's face: "Times New Roman" 9 point as designed, or monospaced at the same size.
inline QFont WorkspaceFont(bool fixedWidth) {
    QFont font(fixedWidth ? kFixedWidthFace : "Times New Roman");
    if (fixedWidth) {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    font.setPointSizeF(9);
    return font;
}

// The face a printout uses instead of `designed` (a report's own choice of printer face).
inline std::string PrintFace(bool fixedWidth, const std::string& designed) {
    return fixedWidth ? kFixedWidthFace : designed;
}

}  // namespace ferrow::ui
