// Fixtures of the value-control suites: descriptors of sliders, knobs, graphs and level meters built in code, and a recorder of what the controls send.
#pragma once

#include <string>
#include <vector>

#include "ContainerDescriptors.h"
#include "NoChildren.h"
#include "ScratchFolder.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/ValueParam.h"
#include "ZQFramework/Utilities/Storage/Holder.h"

namespace ZQTest {

// One notification as a value control sent it.
struct ValueEvent {
    std::string name;
    bool hasObject = false;
    // The normalised value of a value parameter, else -1.
    double value = -1.0;
    // The flag of a Boolean holder (0 or 1), else -1.
    int flag = -1;
    // The key code of a key parameter, else 0.
    uint32_t key = 0;
    // The control a "NID_GRAPH_POINT_MOVED" carried.
    const ZQ::LRefCountedObject* object = nullptr;
};

class LValueEventRecorder : public ZQ::LNotificationClient {
public:
    explicit LValueEventRecorder(std::vector<ValueEvent>* events) : mEvents(events) {}
    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr&,
                                     const ZQ::ConstNotificationRCPtr& notification) override
    {
        ValueEvent event;
        event.name = ZQ::NString(notification->GetNotificationName().GetString()).GetString();
        const ZQ::LRefCountedObject* attached = notification->GetAttachedObject().Get();
        event.hasObject = attached != nullptr;
        event.object = attached;
        if (const auto* value = dynamic_cast<const ZQ::LValueParam*>(attached))
            event.value = value->normalizedValue;
        if (const auto* holder = dynamic_cast<const ZQ::LHolder<bool>*>(attached))
            event.flag = holder->GetValue() ? 1 : 0;
        if (const auto* key = dynamic_cast<const ZQ::LKeyParam*>(attached))
            event.key = key->key.code;
        mEvents->push_back(event);
        return 0;
    }

private:
    std::vector<ValueEvent>* mEvents;
};

// Colours of the value-control scenes (0xAARRGGBB).
namespace ValuePalette {
constexpr uint32_t kTrack = 0xFFE2E8F0u;
constexpr uint32_t kTrackFocused = 0xFFDBEAFEu;
constexpr uint32_t kTrackDisabled = 0xFFF1F5F9u;
constexpr uint32_t kThumb = 0xFF2563EBu;
constexpr uint32_t kThumbPressed = 0xFF1E3A8Au;
constexpr uint32_t kMarker = 0xFF94A3B8u;
constexpr uint32_t kFill = 0xFF93C5FDu;
constexpr uint32_t kClear = 0x00FFFFFFu;
constexpr uint32_t kMeter = 0xFF1F2937u;
constexpr uint32_t kLevel = 0xFF22C55Eu;
constexpr uint32_t kPeak = 0xFFFACC15u;
constexpr uint32_t kClipOff = 0xFF7F1D1Du;
constexpr uint32_t kClipOn = 0xFFEF4444u;
constexpr uint32_t kGraph = 0xFFFFFFFFu;
constexpr uint32_t kPoint = 0xFFF97316u;
constexpr uint32_t kComboFill = 0xFFFFFFFFu;
constexpr uint32_t kComboFocused = 0xFFDBEAFEu;
constexpr uint32_t kComboHover = 0xFFE2E8F0u;
constexpr uint32_t kComboDisabled = 0xFFE5E7EBu;
constexpr uint32_t kComboText = 0xFF0F172Au;
constexpr uint32_t kPanel = 0xFFFFFFFFu;
}  // namespace ValuePalette

// Fourteen button looks with the pressed ones (2, 5, 9, 12) in the pressed colour.
std::vector<uint32_t> ThumbLooks(uint32_t normal, uint32_t pressed);

// The track's geometry: where the slider sits, its markers (top-left, in the slider), the thumb size
// and the start marker's anchors.
struct SliderGeometry {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    ZQ::PointD start;
    ZQ::PointD end;
    double thumbWidth = 20.0;
    double thumbHeight = 20.0;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
};

// A slider (or centered slider) with three track looks and the two markers; withMarkers false leaves
// them out.
ZQ::RCPtr<ZQ::LControlDescriptor> SliderDescriptor(const char16_t* className, const char16_t* name,
                                                   const SliderGeometry& geometry, bool withMarkers = true);
// A knob of that many frame looks (colours ramping from dark to light), then an empty entry and, when
// asked, a focus look and a disabled look.
ZQ::RCPtr<ZQ::LControlDescriptor> KnobDescriptor(const char16_t* name, uint32_t frames, bool overlays,
                                                 double x = 40, double y = 40, double size = 64);
// A centered slider on that geometry: a 2-pixel "centreMark" at the middle of the track and the two
// bound panels, each with a "fill" child, sized up to the mark from the thumb's centre (the low one
// when the thumb is before the middle, the high one when it is past it).
ZQ::RCPtr<ZQ::LControlDescriptor> CenteredSliderDescriptor(const char16_t* name,
                                                           const SliderGeometry& geometry, bool vertical);

// A bitmap made from the image by way of a PNG file in the folder, so image parts load it by name
// (a bitmap without a name would be drawn in its part's colour).
ZQ::RCPtr<ZQ::LBitmap> FileBitmap(const ScratchFolder& folder, const std::string& name,
                                  const PixelImage& image);
// An image of one colour.
PixelImage FilledImage(int32_t width, int32_t height, uint32_t argb);

// A look whose client part is the bitmap, stretched over the whole control.
ZQ::RCPtr<ZQ::LLookDescriptor> ImageLook(const ZQ::RCPtr<ZQ::LBitmap>& bitmap);
// A knob whose frames, focus look and disabled look are images (null overlays are left out).
ZQ::RCPtr<ZQ::LControlDescriptor> ImageKnobDescriptor(const char16_t* name,
                                                      const std::vector<ZQ::RCPtr<ZQ::LBitmap>>& frames,
                                                      const ZQ::RCPtr<ZQ::LBitmap>& focus,
                                                      const ZQ::RCPtr<ZQ::LBitmap>& disabled, double x,
                                                      double y, double size);
// A graph with a "pointTemplate" of that size and anchors.
ZQ::RCPtr<ZQ::LControlDescriptor> GraphDescriptor(const char16_t* name, double x, double y, double width,
                                                  double height, double pointSize, float anchor);
// A level meter with "activeOverlay", "peakLo", "peakHi" and "clipButton".
ZQ::RCPtr<ZQ::LControlDescriptor> LevelMeterDescriptor(const char16_t* name, double x, double y, double width,
                                                       double height, double peakLow, double peakHigh);

// Where a combo control sits and where its drop-down part is designed (in the combo control's client area).
struct ComboGeometry {
    double x = 0.0;
    double y = 0.0;
    double width = 72.0;
    double height = 26.0;
    double partX = 0.0;
    double partY = 28.0;
    double partWidth = 180.0;
    double partHeight = 48.0;
};

// Seven text looks of the combo controls (closed, closed focused, closed hover, closed hover focused,
// open, open hover, disabled), the value centred.
// A combo without its drop-down part: a value in the range 0..10 is kept, shown as a whole number and
// sent once (setting it again sends nothing).
void ExpectKeepsShowsAndSendsItsValue(NoChildrenTest& test, const ZQ::ControlRCPtr& combo);

void SetComboLooks(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor);
// A combo view whose "view" is a scroll view with one content block (withView false leaves it out).
ZQ::RCPtr<ZQ::LControlDescriptor> ComboViewDescriptor(const char16_t* name, const ComboGeometry& geometry,
                                                      bool withView = true);
// A combo slider whose "dropDownPanel" holds a horizontal "slider" 12 px in from each side across the
// panel (withSlider false leaves the slider out, withPanel false the panel).
ZQ::RCPtr<ZQ::LControlDescriptor> ComboSliderDescriptor(const char16_t* name, const ComboGeometry& geometry,
                                                        bool withPanel = true, bool withSlider = true);

// The value-control fixture: the no-children fixture's builders plus a recorder.
class ValueControlsTest : public NoChildrenTest {
protected:
    // Records what the control sends under those names.
    void Record(const ZQ::ControlRCPtr& control, std::initializer_list<const char16_t*> names);
    std::vector<std::string> EventNames() const;
    size_t CountEvents(const std::string& name) const;

    ScratchFolder mImages;
    SkinImageLoading mImageLoading;  // image parts load their PNG files by name
    std::vector<ValueEvent> mValueEvents;
    std::vector<ZQ::RCPtr<LValueEventRecorder>> mRecorders;
};

}  // namespace ZQTest
