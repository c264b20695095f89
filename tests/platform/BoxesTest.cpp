/*
 * Checks how a message box gets its answer when no user is there to press a button. Show looks
 * first at the queued answers, then asks the presenter if one is set, and finally falls back to
 * the box's default button. An answer that is not a button of the box also ends in the default.
 * Each box that is shown is recorded with its answer, while a refused one returns 0 and leaves
 * both the record and the queue alone.
 */
#include "platform/Device.h"
#include "platform/MessageBoxes.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(BoxesTest, AnswersComeFromTheQueueThenThePresenterThenTheDefault) {
    Device device;
    MessageBoxes& boxes = device.boxes();
    struct Case {
        uint32_t type;
        int32_t defaultAnswer;
    };
    // With no queue and no presenter the first button wins unless DefaultSecond is set: YesNo
    // gives Yes, and with the flag No.
    const Case defaults[] = {
        {box_type::Ok | box_type::TopMost, box_answer::Ok},
        {box_type::OkCancel | box_type::IconWarning, box_answer::Ok},
        {box_type::YesNo | box_type::IconInformation, box_answer::Yes},
        {box_type::YesNo | box_type::DefaultSecond, box_answer::No},
        {box_type::OkCancel | box_type::DefaultSecond, box_answer::Cancel},
    };
    for (const Case& c : defaults) {
        EXPECT_EQ(boxes.Show(kNoWindow, u"text", u"caption", c.type), c.defaultAnswer) << c.type;
    }

    boxes.QueueAnswer(box_answer::No);
    boxes.QueueAnswer(box_answer::Cancel); // not a button of the next box: used up, default given
    boxes.QueueAnswer(box_answer::Cancel);
    EXPECT_EQ(boxes.Show(7, u"Do you want to map Quillet to a hardware button?", u"Installation",
                         box_type::YesNo | box_type::IconInformation),
              box_answer::No);
    EXPECT_EQ(boxes.Show(kNoWindow, u"a", u"b", box_type::YesNo), box_answer::Yes);
    EXPECT_EQ(boxes.Show(kNoWindow, u"a", u"b", box_type::OkCancel), box_answer::Cancel);
    EXPECT_EQ(boxes.QueuedAnswers(), 0u);

    int presented = 0;
    // The second call returns 0, which is no button, so that box gets its default, Ok.
    boxes.SetPresenter([&](const MessageBoxRecord& box) {
        ++presented;
        EXPECT_EQ(box.caption, u"Error!");
        return presented == 1 ? box_answer::Cancel : 0;
    });
    EXPECT_EQ(boxes.Show(kNoWindow, u"Cannot load Quillet!", u"Error!", box_type::OkCancel),
              box_answer::Cancel);
    EXPECT_EQ(boxes.Show(kNoWindow, u"Cannot load Quillet!", u"Error!", box_type::OkCancel), box_answer::Ok);
    boxes.QueueAnswer(box_answer::Cancel);
    EXPECT_EQ(boxes.Show(kNoWindow, u"queued first", u"Error!", box_type::OkCancel), box_answer::Cancel);
    // Still 2 after three boxes: the queued answer kept the last one from the presenter.
    EXPECT_EQ(presented, 2);

    const auto& shown = boxes.Shown();
    // Five default boxes, three queued and three with the presenter set. Index 5 is therefore the
    // first queued one.
    ASSERT_EQ(shown.size(), 5u + 3u + 3u);
    EXPECT_EQ(shown[5].owner, 7u);
    EXPECT_EQ(shown[5].text, u"Do you want to map Quillet to a hardware button?");
    EXPECT_EQ(shown[5].caption, u"Installation");
    EXPECT_EQ(shown[5].type, box_type::YesNo | box_type::IconInformation);
    EXPECT_EQ(shown[5].answer, box_answer::No);
}

TEST(BoxesTest, UnsupportedBoxesAreRefusedAndNotRecorded) {
    Device device;
    MessageBoxes& boxes = device.boxes();
    // Queued as a marker: it must still be there after all the refusals.
    boxes.QueueAnswer(box_answer::Ok);
    // The last type is refused because an Ok box has no second button to be the default.
    for (uint32_t type :
         {0x2u, 0x3u, 0x5u, 0x50u, 0x200u, 0x80000u, box_type::Ok | box_type::DefaultSecond}) {
        EXPECT_EQ(boxes.Show(kNoWindow, u"t", u"c", type), 0) << type;
    }
    // One character over the limit, tried as text and as caption, since each is checked.
    Text huge(MessageBoxes::kMaxTextLength + 1, u'x');
    EXPECT_EQ(boxes.Show(kNoWindow, huge, u"c", box_type::Ok), 0);
    EXPECT_EQ(boxes.Show(kNoWindow, u"t", huge, box_type::Ok), 0);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(boxes.QueuedAnswers(), 1u); // a refused box takes no answer
    EXPECT_EQ(boxes.Show(kNoWindow, u"", u"", box_type::Ok), box_answer::Ok);
}

} // namespace
} // namespace platform
