// Five action-point marbles: available, spent, and marked as the cost of a pending action.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "UI/View.h"

class UIMarbles : public UI::View {
public:
    BEDROCK_DECLARE_CLASS()
    UIMarbles();

    static constexpr unsigned kMarbleCount = 5;

    // Replaces the children with five square marbles spread over the width, all available.
    void Build();
    void SetAvailable(unsigned n);
    // Marks up to n of the available marbles, the last available ones first.
    void SetPreview(unsigned n);
    // Image names are resolved in the texture folder.
    void SetAvailableImage(const std::string& name);
    void SetSpentImage(const std::string& name);
    void SetPreviewImage(const std::string& name);

    // Marble i (0 to 4, left to right); null before Build.
    UI::View* Marble(unsigned i) const { return i < marbles.size() ? marbles[i] : nullptr; }

    unsigned available = 5;
    unsigned preview = 0;
    std::string availableImage;
    std::string spentImage;
    std::string previewImage;
    std::vector<UI::View*> marbles;

private:
    enum class Role { Available, Spent, Preview };
    bool IsPreview(unsigned i) const;
    Role RoleOf(unsigned i) const;
    const std::string& ImageOf(Role role) const;
    // Re-applies the image of every marble, or only of those in one role.
    void ShowRoles(std::optional<Role> only = std::nullopt);
};
