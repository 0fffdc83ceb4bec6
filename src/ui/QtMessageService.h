#pragma once
#include "core/MessageService.h"

class QWidget;

namespace ui {

// Message boxes on screen, titled AppTitle; styles map to icon and buttons.
class QtMessageService : public core::MessageService {
public:
    void notify(const QString& text, int style = core::Style::Notice) override;
    int ask(const QString& text, int style = core::Style::Question) override;
    std::optional<QString> prompt(const QString& text, const QString& initial = {}) override;
};

}  // namespace ui
