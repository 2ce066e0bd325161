// The updater's own application descriptor (Application.dsc): the main screen, its menu, status bar,
// tool tip and the skins of every control class they use, over the art of SkinArtBook.
#pragma once

#include <string>

#include "DescriptorDocument.h"
#include "SkinArtBook.h"

namespace SkinArt {

class SkinDescriptorWriter {
public:
    explicit SkinDescriptorWriter(const SkinArtBook& art);

    // The document text, the same on every run.
    std::string Write();

private:
    void AddColors();
    void AddButtonSkins();
    void AddLabelSkins();
    void AddProgressBarSkins();
    void AddMenuSkins();
    void AddScrollBarSkins();
    void AddToolTipAndStatusBarSkins();
    void AddMainControlSkin();
    Json ApplicationSkins() const;

    // A button look made of the sprite's caps and its tiling middle column.
    void AddButtonLook(const std::string& look, const std::string& sprite, const std::string& textPart);
    // A look filled by one colour part, optionally framed and with a text.
    void AddFillLook(const std::string& look, const std::string& fill, const ClientInset& inset = {},
                     const std::string& nonClientList = "",
                     const std::optional<TextPlacement>& text = std::nullopt);

    const SkinArtBook& mArt;
    DescriptorDocument mDocument;
};

}  // namespace SkinArt
