// Scripts drawing for themselves: a touch game whose paddles, ball and net are drawn with
// cc.DrawPrimitives inside a cc.GLNode draw handler, and a board of every primitive. The frames are
// kept as "lua_paddles.png" and "lua_draw_primitives.png" in the build folder for a developer to
// look at.
#include "lua_offscreen_fixture.h"

namespace {

// Scripts draw and listen on the scene set up by the offscreen fixture, and touches are fed
// straight to its view.
class LuaDrawPrimitivesTest : public LuaOffscreenTest {
protected:
    // A touch at the scene point (x, y): the frame counts from its top-left corner.
    void touch(int kind, float x, float y)
    {
        // The id stays the same for begin, move and end, so the dispatcher treats the three calls
        // as one touch.
        intptr_t id = 1;
        // The scene point is shifted by 160 in x and 64 in y, then y is flipped against kHeight.
        // For example, touch(0, 640, 150) reaches the view at (480, kHeight - 86).
        float fx = x - 160;
        float fy = kHeight - (y - 64);
        // Kind 0 begins the touch and 1 moves it; any other value ends it.
        if (kind == 0) view->handleTouchesBegin(1, &id, &fx, &fy);
        else if (kind == 1) view->handleTouchesMove(1, &id, &fx, &fy);
        else view->handleTouchesEnd(1, &id, &fx, &fy);
    }
};

} // namespace

TEST_F(LuaDrawPrimitivesTest, ATouchGameDrawsItsPaddlesInItsDrawHandler)
{
    // The draw handler counts its calls in the global frames and draws from the global paddles
    // table on every call, so a touch that changes paddles[1] shows in the next frame. The began
    // handler returns true to claim the touch; without that the moved handler would never hear it.
    eval(R"(
        frames = 0
        paddles = {cc.p(640, 150), cc.p(640, 620)}
        local layer = cc.Layer:create()
        scene:addChild(layer)
        local board = gl.glNodeCreate()
        board:setPosition(0, 0)
        layer:addChild(board)
        board:registerScriptDrawHandler(function(transform, transformUpdated)
            frames = frames + 1
            kmGLPushMatrix()
            kmGLLoadMatrix(transform)
            for _, p in ipairs(paddles) do
                cc.DrawPrimitives.drawSolidRect(cc.p(p.x - 60, p.y - 10), cc.p(p.x + 60, p.y + 10), cc.c4f(0, 0.8, 1, 1))
            end
            cc.DrawPrimitives.drawColor4B(255, 255, 255, 255)
            gl.lineWidth(3)
            cc.DrawPrimitives.drawLine(cc.p(200, 384), cc.p(1080, 384))
            gl.lineWidth(1)
            cc.DrawPrimitives.drawColor4B(255, 200, 0, 255)
            cc.DrawPrimitives.drawSolidCircle(cc.p(500, 300), 20, 0, 40)
            kmGLPopMatrix()
        end)

        -- The player drags the near paddle along x.
        local listener = cc.EventListenerTouchOneByOne:create()
        listener:registerScriptHandler(function(touch) return true end, cc.Handler.EVENT_TOUCH_BEGAN)
        listener:registerScriptHandler(function(touch)
            paddles[1].x = touch:getLocation().x
        end, cc.Handler.EVENT_TOUCH_MOVED)
        layer:getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, layer)
    )");
    // The touch begins on the near paddle, moves to x = 420 and ends there. The moved handler sets
    // paddles[1].x from the touch location, so this checks the scene-to-view mapping in touch().
    touch(0, 640, 150);
    touch(1, 420, 150);
    touch(2, 420, 150);
    // The frame counter checked next shows that the handler had run at least three times by this
    // point.
    screenshot("lua_paddles.png", 3);
    EXPECT_EQ("true", eval("return tostring(frames >= 3)"));
    // Any log line containing "error" fails the test, and that line is printed.
    for (const auto& line : logLines()) EXPECT_EQ(std::string::npos, line.find("error")) << line;
    // The near paddle followed the finger; the far one stayed; net and ball are where drawn.
    EXPECT_TRUE(near(420, 150, 0, 204, 255));
    // x = 700 is outside the moved paddle's span of 360 to 480, so black here means the paddle is
    // no longer drawn at x = 640.
    EXPECT_TRUE(near(700, 150, 0, 0, 0));
    // The far paddle was never touched, so it is still drawn around (640, 620).
    EXPECT_TRUE(near(640, 620, 0, 204, 255));
    // The net runs from x = 200 to x = 1080 at y = 384 and is 3 pixels thick, so x = 800 lies on
    // it.
    EXPECT_TRUE(near(800, 384, 255, 255, 255));
    // The ball is a solid circle of radius 20 centred on (500, 300).
    EXPECT_TRUE(near(500, 300, 255, 200, 0));
    // The handler left the matrix stack as it found it: later frames draw in the same place.
    screenshot("lua_paddles.png", 2);
    // After the extra frames the paddle is still where the touch left it. It would not be if the
    // handler's push/pop of the matrix stack did not balance.
    EXPECT_TRUE(near(420, 150, 0, 204, 255));

    // Without a handler the node draws nothing, and nothing fails.
    eval("scene:getChildren()[1]:getChildren()[1]:unregisterScriptDrawHandler() frames = 0");
    screenshot("lua_paddles_off.png", 2);
    // The counter stays at 0 through both frames, so the node made no script call.
    EXPECT_EQ("0", eval("return tostring(frames)"));
    // With the handler gone, the pixel where the moved paddle was drawn is black again.
    EXPECT_TRUE(near(420, 150, 0, 0, 0));
}

TEST_F(LuaDrawPrimitivesTest, EveryPrimitiveDrawsWhereTheNodeIs)
{
    // Every shape is given in node space, and the node sits at (200, 100), so each probe below
    // adds (200, 100) to a node-space point.
    eval(R"(
        local node = cc.GLNode:create()
        node:setPosition(200, 100)
        scene:addChild(node)
        node:registerScriptDrawHandler(function(transform)
            kmGLPushMatrix()
            kmGLLoadMatrix(transform)
            local P = cc.DrawPrimitives
            P.drawColor4B(255, 255, 255, 255)
            gl.lineWidth(3)
            P.drawLine(cc.p(0, 0), cc.p(880, 0))
            gl.lineWidth(1)
            P.setPointSize(8)
            P.drawColor4F(1, 0, 0, 1)
            P.drawPoint(cc.p(40, 40))
            P.drawPoints({cc.p(70, 40), cc.p(100, 40), cc.p(130, 40)}, 3)
            P.setPointSize(1)
            P.drawColor4B(0, 255, 0, 255)
            P.drawRect(cc.p(180, 20), cc.p(280, 120))
            P.drawSolidRect(cc.p(300, 20), cc.p(400, 120), cc.c4f(0, 0, 1, 1))
            -- The solid rectangle's colour was for it alone: this line is green again.
            gl.lineWidth(3)
            P.drawLine(cc.p(300, 140), cc.p(400, 140))
            gl.lineWidth(1)
            P.drawColor4B(255, 255, 0, 255)
            P.drawPoly({cc.p(420, 20), cc.p(520, 20), cc.p(470, 120)}, 3, true)
            P.drawSolidPoly({cc.p(540, 20), cc.p(640, 20), cc.p(590, 120)}, 3, cc.c4f(1, 0, 1, 1))
            P.drawColor4B(0, 255, 255, 255)
            P.drawCircle(cc.p(710, 70), 50, 0, 30, true)
            P.drawCircle(cc.p(830, 70), 50, 0, 30, false, 0.5, 1)
            P.drawSolidCircle(cc.p(60, 250), 50, 0, 30)
            P.drawColor4B(255, 128, 0, 255)
            P.drawQuadBezier(cc.p(140, 200), cc.p(240, 330), cc.p(340, 200), 30)
            P.drawCubicBezier(cc.p(360, 200), cc.p(400, 330), cc.p(500, 150), cc.p(540, 300), 30)
            P.drawColor4B(200, 200, 255, 255)
            P.drawCatmullRom({cc.p(560, 200), cc.p(620, 300), cc.p(680, 200), cc.p(740, 300)}, 40)
            P.drawCardinalSpline({cc.p(760, 200), cc.p(800, 300), cc.p(860, 200)}, 1, 20)
            kmGLPopMatrix()
        end)
    )");
    screenshot("lua_draw_primitives.png");
    // The node is at (200, 100): its points show there.
    EXPECT_TRUE(near(200 + 40, 100 + 40, 255, 0, 0));
    // This is the last of the three points passed to drawPoints, at node (130, 40).
    EXPECT_TRUE(near(200 + 130, 100 + 40, 255, 0, 0));
    // The solid rectangle spans node x 300–400 and y 20–120 in its own blue.
    EXPECT_TRUE(near(200 + 350, 100 + 70, 0, 0, 255));
    EXPECT_TRUE(near(200 + 230, 100 + 70, 0, 0, 0));  // inside the outlined rectangle
    // Node point (590, 50) lies inside the solid triangle with base 540–640 and apex (590, 120).
    EXPECT_TRUE(near(200 + 590, 100 + 50, 255, 0, 255));
    // The solid circle is filled with the current cyan draw colour, centred on node (60, 250).
    EXPECT_TRUE(near(200 + 60, 100 + 250, 0, 255, 255));
    // The 3-pixel white line along node y = 0 appears at scene y = 100.
    EXPECT_TRUE(near(200 + 300, 100, 255, 255, 255));
    // This line is green, so the colour given to drawSolidRect did not replace the current draw
    // colour.
    EXPECT_TRUE(near(200 + 350, 100 + 140, 0, 255, 0));
}

TEST_F(LuaDrawPrimitivesTest, WrongArgumentsAreLoggedNamingTheFunction)
{
    // Each case pairs a bad call with a substring that must appear in the message it is rejected
    // with. A substring is used so the rest of the wording can change.
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"cc.DrawPrimitives.drawLine(cc.p(0, 0))",
         "cc.DrawPrimitives.drawLine has wrong number of arguments: 1, was expecting 2"},
        {"cc.DrawPrimitives.drawLine(cc.p(0, 0), 5)", "argument #2 is number, expected a point"},
        {"cc.DrawPrimitives.drawPoly({cc.p(0, 0)}, 3, true)", "no more than the number of points"},
        {"cc.DrawPrimitives.drawSolidPoly({cc.p(0, 0), 'x'}, 2, cc.c4f(1, 1, 1, 1))", "a table of points {x, y}"},
        {"cc.DrawPrimitives.drawSolidRect(cc.p(0, 0), cc.p(1, 1), 'red')", "a colour"},
        {"cc.DrawPrimitives.drawCircle(cc.p(0, 0), 5, 0, -3, false)", "a count"},
        {"kmGLLoadMatrix({1, 2, 3})", "a table of 16 numbers"},
        {"cc.GLNode:create():registerScriptDrawHandler(42)", "expected function"},
    };
    for (const auto& c : cases) {
        // The message returned by rejectionOf is checked against the expected text. Both the call
        // and the message are printed when they differ.
        const std::string error = rejectionOf(c.call);
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.call << " -> " << error;
    }
}
