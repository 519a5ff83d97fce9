#pragma once

#include <optional>
#include <string_view>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Image.h"
#include "platform/engine/Text.h"

// The loading view: a progress bar and a status line. Shown and hidden through its own object. Its two
// setters are the progress callbacks of resource package control; main thread only. Both work while the
// view is hidden, and what they set is seen when it is shown.
class LaunchLoadView : public engine::Behaviour {
public:
    // A filled image whose fill amount shows the progress.
    engine::Handle<engine::Image> ProgressBarImg;
    engine::Handle<engine::Text> ProgressTxt;
    // The last progress passed, unclamped.
    float CurPer = 0;

    void Show();
    void Hide();
    // CurPer becomes value exactly, then the bar's fill amount value, shown clamped to 0..1. Without
    // ProgressBarImg it raises engine::NullReferenceException after CurPer is stored.
    void SetProgress(float value);
    // The status line becomes value; null (std::nullopt) shows an empty line. Without ProgressTxt nothing
    // happens.
    void SetTxt(std::optional<std::string_view> value);

    void ReadFields(const engine::FieldReader& reader) override;

protected:
    // The first time the object is active: CurPer and the bar's fill go to 0.
    void OnCreate() override;
};
