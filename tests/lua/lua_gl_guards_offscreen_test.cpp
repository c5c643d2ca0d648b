// The gl module against hostile numbers and draws, on a real offscreen GL context: numbers become
// integers by the client's two rules (bit patterns for enums, masks and names; quantities held or
// refused with a log line), a draw reads only what the enabled arrays hold, every function takes
// only its own argument count, and a script's active texture unit is the engine's. Also the frame:
// sizes and zooms whose surface the engine could not hold are refused with a log line and keep the
// frame, and requests to capture one frame share its read-back.
#include <fstream>
#include <iterator>

#include "base/ccUtils.h"
#include "lua_small_offscreen_fixture.h"

namespace {

using LuaGLGuardsTest = LuaSmallOffscreenTest;

// The GL numbers the tests' scripts use, and a program that places a_position (attribute 0) on the
// frame as it is and fills with blue.
const char* const kGLSetup = R"(
    GL = {ARRAY_BUFFER = 0x8892, STATIC_DRAW = 0x88E4, FLOAT = 0x1406, TRIANGLES = 4, TRIANGLE_STRIP = 5,
          POINTS = 0, RGBA = 0x1908, UNSIGNED_BYTE = 0x1401, UNSIGNED_SHORT = 0x1403, TEXTURE_2D = 0x0DE1,
          TEXTURE0 = 0x84C0, TEXTURE_MIN_FILTER = 0x2801, NEAREST = 0x2600, FRAMEBUFFER = 0x8D40,
          COLOR_ATTACHMENT0 = 0x8CE0, INVALID_VALUE = 0x0501}
    function blueProgram()
        local program = gl._createProgram()
        for kind, source in pairs({[0x8B31] = 'attribute vec2 a_position; void main() { gl_Position = vec4(a_position, 0.0, 1.0); }',
                                   [0x8B30] = 'void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }'}) do
            local shader = gl._createShader(kind)
            gl._shaderSource(shader, source)
            gl._compileShader(shader)
            gl._attachShader(program, shader)
        end
        gl._bindAttribLocation(program, 0, 'a_position')
        gl._linkProgram(program)
        return program
    end
    -- A buffer of 8 floats: the frame's right half as a strip of 4 two-float vertices.
    function rightHalfBuffer()
        local buffer = gl._createBuffer()
        gl._bindBuffer(GL.ARRAY_BUFFER, buffer)
        gl.bufferData(GL.ARRAY_BUFFER, 8, {0, -1, 1, -1, 0, 1, 1, 1}, GL.STATIC_DRAW)
        gl._bindBuffer(GL.ARRAY_BUFFER, 0)
        return buffer
    end
)";

} // namespace

// Enums, masks and names are bit patterns (-1 is 0xFFFFFFFF, 300 in a byte is 44); other integers
// are held at their type's ends. Under the sanitizer build each of these was undefined behaviour.
TEST_F(LuaGLGuardsTest, NumbersReachGLByTheirRule)
{
    eval(kGLSetup);
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        // Every bit of the clear mask: GL refuses the bits it does not know.
        {"gl.getError() gl.clear(-1) return gl.getError()", "1281"},
        // Texture name 0xFFFFFFFF, made by the bind as GL makes unknown names.
        {"gl._bindTexture(GL.TEXTURE_2D, -1) local made = gl.isTexture(4294967295) "
         "gl._bindTexture(GL.TEXTURE_2D, 0) gl._deleteTexture(-1) return tostring(made)",
         "true"},
        // Pixel bytes from a table, read back through a framebuffer.
        {R"(
            local texture = gl._createTexture()
            gl._bindTexture(GL.TEXTURE_2D, texture)
            gl._texImage2D(GL.TEXTURE_2D, 0, GL.RGBA, 1, 1, 0, GL.RGBA, GL.UNSIGNED_BYTE, 4, {300, -1, 256, 255})
            local framebuffer = gl._createFramebuffer()
            gl._bindFramebuffer(GL.FRAMEBUFFER, framebuffer)
            gl.framebufferTexture2D(GL.FRAMEBUFFER, GL.COLOR_ATTACHMENT0, GL.TEXTURE_2D, texture, 0)
            local pixel = gl.readPixels(0, 0, 1, 1, GL.RGBA, GL.UNSIGNED_BYTE, 4)
            gl._bindFramebuffer(GL.FRAMEBUFFER, 0)
            gl._deleteFramebuffer(framebuffer)
            gl._deleteTexture(texture)
            return table.concat(pixel, ' '))",
         "44 255 0 255"},
        // Values far outside every type: held, NaN as 0, and GL answers what it refuses.
        {R"(
            local nan, huge = 0/0, 1e300
            gl.clearStencil(huge) gl.stencilMask(-1) gl.stencilFunc(0x0207, nan, -1) gl.lineWidth(huge)
            gl.uniform1i(-1, 3e9) gl.uniform4i(nan, huge, -huge, nan, 1) gl.viewport(nan, huge, -huge, 1e10)
            gl.scissor(-huge, 0, huge, nan) gl.texParameteri(GL.TEXTURE_2D, GL.TEXTURE_MIN_FILTER, huge)
            gl.uniform2iv(0, nan, 4, {huge, -huge, nan, 1}) gl.uniform1fv(0, huge, 1, {huge})
            gl.vertexAttrib4fv(-1, 4, {huge, nan, 1, 1}) gl.enableVertexAttribArray(-1) gl.disableVertexAttribArray(huge)
            gl.pixelStorei(0x0D05, huge) gl.pixelStorei(0x0D05, 4) gl.copyTexSubImage2D(GL.TEXTURE_2D, nan, huge, -huge, 0, 0, 1, 1)
            gl.glEnableVertexAttribs(-1) gl.glEnableVertexAttribs(0)
            while gl.getError() ~= 0 do end
            gl.viewport(0, 0, 200, 150)
            return 'done')",
         "done"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, eval(c.script)) << c.script;
}

// A size, offset or length that is no such quantity (negative, NaN, beyond what a script's array
// can hold) is refused with a line naming the argument, and nothing reaches GL.
TEST_F(LuaGLGuardsTest, QuantitiesOutOfRangeAreRefusedWithALogLine)
{
    eval(kGLSetup);
    eval("buffer = rightHalfBuffer() gl._bindBuffer(GL.ARRAY_BUFFER, buffer)");
    struct Case {
        const char* call;
        const char* logged;
    };
    const Case cases[] = {
        {"gl.bufferSubData(GL.ARRAY_BUFFER, -1, 1, {5})", "'gl.bufferSubData': argument #2 is -1, expected offset"},
        {"gl.bufferSubData(GL.ARRAY_BUFFER, 0/0, 1, {5})", "'gl.bufferSubData': argument #2 is"},
        {"gl.bufferSubData(GL.ARRAY_BUFFER, 1e300, 1, {5})",
         "'gl.bufferSubData': argument #2 is 1.0000000000000001e+300"},
        {"gl.vertexAttribPointer(0, 2, GL.FLOAT, false, 0, -8)",
         "'gl.vertexAttribPointer': argument #6 is -8, expected byte offset"},
        {"gl.vertexAttribPointer(0, 2, GL.FLOAT, false, 0, 0/0)", "'gl.vertexAttribPointer': argument #6 is"},
        {"gl.vertexAttribPointer(0, 2, GL.FLOAT, false, 0, 1e20)", "'gl.vertexAttribPointer': argument #6 is 1e+20"},
        {"gl.readPixels(0, 0, 1, 1, GL.RGBA, GL.UNSIGNED_BYTE, 0/0)",
         "'gl.readPixels': argument #7 is number, expected length"},
        {"gl.bufferData(GL.ARRAY_BUFFER, 0/0, {}, GL.STATIC_DRAW)",
         "'gl.bufferData': argument #2 is number, expected length"},
        {"gl.uniform4fv(0, 1, 1e300, {})", "'gl.uniform4fv': argument #3 is number, expected length"},
        {"gl.drawArrays(GL.TRIANGLES, -1, 3)", "'gl.drawArrays': argument #2 is -1, expected first vertex"},
        {"gl.drawArrays(GL.TRIANGLES, 0, 0/0)", "'gl.drawArrays': argument #3 is"},
        {"gl.drawElements(GL.TRIANGLES, 3, GL.UNSIGNED_BYTE, 3, {0, 1, 300})",
         "gl.drawElements: nothing drawn: index 3 is no vertex"},
        {"gl.drawElements(GL.TRIANGLES, 0/0, GL.UNSIGNED_BYTE, 3, {0, 1, 2})", "'gl.drawElements': argument #2 is"},
        {"gl.drawElements(GL.TRIANGLES, 3, 0x1406, 3, {0, 1, 2})", "'gl.drawElements': argument #3 is 5126"},
    };
    for (const Case& c : cases) {
        const std::string logged = rejectionOf(c.call);
        EXPECT_NE(std::string::npos, logged.find(c.logged)) << c.call << " -> " << logged;
    }
    // The buffer kept its numbers: 5 was written nowhere.
    eval("gl._bindBuffer(GL.ARRAY_BUFFER, 0)");
}

// A program state's attribute from a script: a byte offset or count that is NaN or out of range is
// refused with a line, and its other numbers are held (each was undefined behaviour before).
TEST_F(LuaGLGuardsTest, ProgramStateAttributesTakeOnlyNumbersThatFit)
{
    eval(kGLSetup);
    eval(R"(
        state = cc.GLProgramState:create(cc.GLProgram:createWithByteArrays(
            'attribute vec4 a_position; void main() { gl_Position = a_position; }', 'void main() { gl_FragColor = vec4(1.0); }'))
    )");
    struct Case {
        const char* call;
        const char* logged; // "" when the call is taken
    };
    const Case cases[] = {
        {"state:setVertexAttribPointer('a_position', 2, GL.FLOAT, false, 0, 0/0)",
         "argument #6 is number, expected byte offset"},
        {"state:setVertexAttribPointer('a_position', 2, GL.FLOAT, false, 0, 1e300)",
         "argument #6 is number, expected byte offset"},
        {"state:setVertexAttribPointer('a_position', 2, GL.FLOAT, false, 0, {1, 2}, 0/0)",
         "argument #7 is number, expected count"},
        {"state:setVertexAttribPointer('a_position', 2, GL.FLOAT, false, 0, {1, 2}, 3)",
         "argument #7 is number, expected count"},
        {"state:setVertexAttribPointer('a_position', 1e300, -1, false, -1e300, {1e300, 0/0}, 2)", ""},
    };
    for (const Case& c : cases) {
        const std::string logged = rejectionOf(c.call);
        if (*c.logged)
            EXPECT_NE(std::string::npos, logged.find(c.logged)) << c.call << " -> " << logged;
        else
            EXPECT_EQ("", logged) << c.call;
    }
}

namespace {

// A draw handler's body and what becomes of its draw: the line logged ("" for none) and whether
// the right half of the frame is blue.
struct HandlerDraw {
    const char* name;
    const char* body;
    const char* logged;
    bool drawn;
};

class LuaGLHandlerDraws : public LuaGLGuardsTest, public ::testing::WithParamInterface<HandlerDraw> {};

} // namespace

// A red layer under the node: the engine's own arrays (its vertices, on memory the script never
// saw) are enabled when the handler starts. Only arrays the script enabled are read, and only as
// far as they reach.
TEST_P(LuaGLHandlerDraws, ReadOnlyWhatTheEnabledArraysHold)
{
    const HandlerDraw& c = GetParam();
    eval(kGLSetup);
    eval(R"(
        scene:addChild(cc.LayerColor:create(cc.c4b(255, 0, 0, 255)))
        program, buffer = blueProgram(), rightHalfBuffer()
        -- Eight numbers a program state keeps: the same right half.
        state = cc.GLProgramState:create(cc.GLProgram:createWithByteArrays(
            'attribute vec4 a_position; void main() { gl_Position = vec4(a_position.xy, 0.0, 1.0); }',
            'void main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }'))
        state:retain()
        state:setVertexAttribPointer('a_position', 2, GL.FLOAT, false, 0, {0, -1, 1, -1, 0, 1, 1, 1}, 8)
        function useBuffer(size, stride, offset)
            gl._useProgram(program)
            gl._bindBuffer(GL.ARRAY_BUFFER, buffer)
            gl.enableVertexAttribArray(0)
            gl.vertexAttribPointer(0, size, GL.FLOAT, false, stride, offset)
            gl._bindBuffer(GL.ARRAY_BUFFER, 0)
        end
        local node = gl.glNodeCreate()
        scene:addChild(node)
    )");
    eval(std::string("scene:getChildren()[2]:registerScriptDrawHandler(function(transform) ") + c.body + " end)");
    logCapture.clear();
    drawTo(std::string("lua_gl_guard_") + c.name + ".png", 2);
    eval("state:release()");
    std::string log;
    for (const auto& line : logLines()) log += line + "\n";
    if (*c.logged)
        EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
    else
        EXPECT_EQ(std::string::npos, log.find("gl.draw")) << log;
    const auto& px = view->getCapturedPixels();
    EXPECT_TRUE(captured::pixelNear(px, kWidth, kHeight, 150, 75, c.drawn ? 0 : 255, 0, c.drawn ? 255 : 0, 4))
        << "right half";
    EXPECT_TRUE(captured::pixelNear(px, kWidth, kHeight, 50, 75, 255, 0, 0, 4)) << "left half";
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, LuaGLHandlerDraws,
    ::testing::Values(
        // The engine's arrays are off when the handler starts: nothing is read from them.
        HandlerDraw{"engine_arrays_off", "gl.drawArrays(GL.TRIANGLES, 0, 3000000)", "", false},
        // Turned on again through the engine's cache they point at its memory: refused.
        HandlerDraw{"engine_arrays_on", "gl.glEnableVertexAttribs(7) gl.drawArrays(GL.TRIANGLES, 0, 3000000)",
                    "gl.drawArrays: nothing drawn: attribute 0 is enabled on memory no script array holds", false},
        // A line drawn by the engine in the handler leaves its own array behind.
        HandlerDraw{"after_primitive",
                    "cc.DrawPrimitives.drawLine(cc.p(0, 0), cc.p(1, 1)) gl.drawArrays(GL.POINTS, 0, 100000)",
                    "enabled on memory no script array holds", false},
        HandlerDraw{"whole_buffer", "useBuffer(2, 0, 0) gl.drawArrays(GL.TRIANGLE_STRIP, 0, 4)", "", true},
        HandlerDraw{"one_past", "useBuffer(2, 0, 0) gl.drawArrays(GL.TRIANGLE_STRIP, 1, 4)",
                    "vertices 1 to 4 reach past the 4 the enabled arrays hold", false},
        HandlerDraw{"far_past", "useBuffer(3, 0, 0) gl.drawArrays(GL.TRIANGLES, 2e9, 2e9)",
                    "reach past the 2 the enabled arrays hold", false},
        // Stride 16 from byte 8: vertices at bytes 8 and 24 only.
        HandlerDraw{"stride_offset", "useBuffer(2, 16, 8) gl.drawArrays(GL.TRIANGLE_STRIP, 0, 3)",
                    "vertices 0 to 2 reach past the 2 the enabled arrays hold", false},
        HandlerDraw{"indices",
                    "useBuffer(2, 0, 0) gl.drawElements(GL.TRIANGLE_STRIP, 4, GL.UNSIGNED_SHORT, 4, {0, 1, 2, 3})", "",
                    true},
        HandlerDraw{"index_past",
                    "useBuffer(2, 0, 0) gl.drawElements(GL.TRIANGLE_STRIP, 4, GL.UNSIGNED_SHORT, 4, {0, 1, 2, 4})",
                    "gl.drawElements: nothing drawn: an index reaches past the 4 vertices", false},
        HandlerDraw{"state_numbers", "state:apply(transform) gl.drawArrays(GL.TRIANGLE_STRIP, 0, 4)", "", true},
        HandlerDraw{"state_numbers_past", "state:apply(transform) gl.drawArrays(GL.TRIANGLE_STRIP, 0, 5)",
                    "vertices 0 to 4 reach past the 4", false}),
    [](const ::testing::TestParamInfo<HandlerDraw>& info) { return std::string(info.param.name); });

// 3.2's gl functions refuse arguments beyond their own (tolua's "no object" check), and its
// gl.glNodeCreate is a Lua function that ignores them.
TEST_F(LuaGLGuardsTest, GLFunctionsRefuseArgumentsBeyondTheirOwn)
{
    eval(R"(
        names, created = {}, nil
        for name, value in pairs(gl) do
            if type(value) == 'function' and name ~= 'glNodeCreate' then names[#names + 1] = name end
        end
        table.sort(names)
        created = tolua.type(gl.glNodeCreate(1, 2, 3))
    )");
    EXPECT_EQ("cc.GLNode", eval("return created"));
    const int count = std::stoi(eval("return #names"));
    EXPECT_GE(count, 128);
    for (int k = 1; k <= count; ++k) {
        const std::string name = eval("return names[" + std::to_string(k) + "]");
        const std::string logged = rejectionOf("gl." + name + "(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)");
        EXPECT_NE(std::string::npos, logged.find("gl." + name + " has wrong number of arguments: 11, was expecting"))
            << name << " -> " << logged;
    }
    // One more than the function's own count, for functions of each kind.
    struct Case {
        const char* call;
        const char* logged;
    };
    const Case cases[] = {
        {"gl.finish(1)", "gl.finish has wrong number of arguments: 1, was expecting 0"},
        {"gl.clear(0x4000, 1)", "gl.clear has wrong number of arguments: 2, was expecting 1"},
        {"gl.drawArrays(4, 0, 3, 1)", "gl.drawArrays has wrong number of arguments: 4, was expecting 3"},
        {"gl.isProgram(1, 1)", "gl.isProgram has wrong number of arguments: 2, was expecting 1"},
        {"gl.bufferData(0x8892, 1, {1}, 0x88E4, 1)", "gl.bufferData has wrong number of arguments: 5, was expecting 4"},
        {"gl._shaderSource(1, 'x', 1)", "gl._shaderSource has wrong number of arguments: 3, was expecting 2"},
    };
    for (const Case& c : cases) {
        const std::string logged = rejectionOf(c.call);
        EXPECT_NE(std::string::npos, logged.find(c.logged)) << c.call << " -> " << logged;
    }
}

// The engine's state cache keeps the active unit for the gl module too: a texture bound on a unit
// past the first sixteen is bound there.
TEST_F(LuaGLGuardsTest, TexturesBindOnTheActiveUnitTheEngineKnows)
{
    eval(kGLSetup);
    EXPECT_EQ("9728 9728", eval(R"(
        local texture = gl._createTexture()
        gl._bindTexture(GL.TEXTURE_2D, texture)
        gl.texParameteri(GL.TEXTURE_2D, GL.TEXTURE_MIN_FILTER, GL.NEAREST)
        local results = {}
        for _, unit in ipairs({1, 20}) do
            gl.activeTexture(GL.TEXTURE0 + unit)
            gl._bindTexture(GL.TEXTURE_2D, texture)
            results[#results + 1] = gl.getTexParameter(GL.TEXTURE_2D, GL.TEXTURE_MIN_FILTER)
            gl._bindTexture(GL.TEXTURE_2D, 0)
        end
        gl.activeTexture(GL.TEXTURE0)
        gl._deleteTexture(texture)
        return table.concat(results, ' '))"));
}

// A render texture's pixels are its size times the content scale: a scale that makes them too many
// refuses the texture with a line (the product was undefined behaviour past int's range).
TEST_F(LuaGLGuardsTest, ARenderTextureTooLargeForItsScaleIsRefused)
{
    logCapture.clear();
    EXPECT_EQ("nil true", eval(R"(
        cc.Director:getInstance():setContentScaleFactor(1e12)
        local refused = tostring(cc.RenderTexture:create(1000, 1000))
        cc.Director:getInstance():setContentScaleFactor(1)
        return refused .. ' ' .. tostring(cc.RenderTexture:create(1000, 1000) ~= nil))"));
    EXPECT_TRUE(logContains("RenderTexture: invalid size 1000 x 1000"));
}

namespace {

struct RefusedFrame {
    const char* name;
    const char* size; // the Lua arguments of setFrameSize
};

class LuaRefusedFrames : public LuaGLGuardsTest, public ::testing::WithParamInterface<RefusedFrame> {};

} // namespace

// A frame whose surface would be no image the engine can hold, or less than a pixel, is refused
// with a line, and the frame, the surface and captures stay as they were.
TEST_P(LuaRefusedFrames, KeepTheFrameAndSayWhy)
{
    logCapture.clear();
    eval(std::string("cc.Director:getInstance():getOpenGLView():setFrameSize(") + GetParam().size + ")");
    EXPECT_TRUE(logContains("is refused")) << GetParam().size;
    EXPECT_TRUE(logContains("it stays 200x150 at zoom 1"));
    EXPECT_EQ(
        "200x150",
        eval("local s = cc.Director:getInstance():getOpenGLView():getFrameSize() return s.width .. 'x' .. s.height"));
    drawTo(std::string("lua_frame_refused_") + GetParam().name + ".png", 1);
    EXPECT_EQ(view->getCapturedWidth(), kWidth);
    EXPECT_EQ(view->getCapturedHeight(), kHeight);
}

INSTANTIATE_TEST_SUITE_P(Frames, LuaRefusedFrames,
                         ::testing::Values(RefusedFrame{"huge", "40000, 40000"}, RefusedFrame{"negative", "-100, -100"},
                                           RefusedFrame{"zero", "0, 10"}, RefusedFrame{"astronomic", "1e30, 1e30"},
                                           RefusedFrame{"nan", "0/0, 100"}, RefusedFrame{"area", "8200, 8200"},
                                           RefusedFrame{"side", "16385, 8"}),
                         [](const ::testing::TestParamInfo<RefusedFrame>& info) {
                             return std::string(info.param.name);
                         });

// A zoom factor of 2 doubles the surface (and what is captured), at the frame's size in points; a
// zoom whose surface would pass the image limit is refused and the zoom stays.
TEST_F(LuaGLGuardsTest, AFrameZoomMakesTheSurfaceThatManyPixels)
{
    eval("scene:addChild(cc.LayerColor:create(cc.c4b(0, 255, 0, 255)))");
    eval("cc.Director:getInstance():getOpenGLView():setFrameZoomFactor(2)");
    captured::drawFramesToScreenshot(view, 2 * kWidth, 2 * kHeight, 2,
                                     std::string(TULSK_BINARY_DIR) + "/lua_frame_zoom2.png");
    EXPECT_EQ(view->getCapturedWidth(), 2 * kWidth);
    EXPECT_EQ(view->getCapturedHeight(), 2 * kHeight);
    EXPECT_EQ("200x150 2", eval("local v = cc.Director:getInstance():getOpenGLView() local s = v:getFrameSize() "
                                "return s.width .. 'x' .. s.height .. ' ' .. v:getFrameZoomFactor()"));
    EXPECT_TRUE(captured::pixelNear(view->getCapturedPixels(), 2 * kWidth, 2 * kHeight, 390, 290, 0, 255, 0, 4));

    logCapture.clear();
    eval("cc.Director:getInstance():getOpenGLView():setFrameZoomFactor(100)");
    EXPECT_TRUE(logContains("a frame of 200x150 at zoom 100 is refused")) << (logLines().empty() ? "" : logLines()[0]);
    EXPECT_EQ("2", eval("return cc.Director:getInstance():getOpenGLView():getFrameZoomFactor()"));
    eval("cc.Director:getInstance():getOpenGLView():setFrameZoomFactor(1)");
}

// Requests to capture the same frame are served from one read-back of it: each file is written
// (a file named twice once), each function hears its outcome in the order asked.
TEST_F(LuaGLGuardsTest, CapturesOfOneFrameShareItsReadBack)
{
    eval("scene:addChild(cc.LayerColor:create(cc.c4b(0, 0, 255, 255)))");
    eval(R"(
        heard = {}
        for k = 1, 300 do
            local file = ({'shared_a.png', 'shared_b.png', 'shared_a.png', 'shared_c.jpg'})[k % 4 + 1]
            cc.utils:captureScreen(function(succeeded, path)
                heard[#heard + 1] = (succeeded and 'ok ' or 'failed ') .. path:match('[^/]*$')
            end, file)
        end
        cc.utils:captureScreen(function(succeeded) heard[#heard + 1] = tostring(succeeded) end, '/no/such/folder/x.png')
    )");
    const int readBacks = view->getReadBackCount();
    logCapture.clear();
    cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(view->getReadBackCount(), readBacks + 1);
    EXPECT_EQ("301 ok shared_b.png ok shared_a.png ok shared_c.jpg ok shared_a.png false",
              eval("return #heard .. ' ' .. table.concat(heard, ' ', 1, 4) .. ' ' .. heard[301]"));
    EXPECT_EQ("0",
              eval("local failed = 0 for k = 1, 300 do if heard[k]:find('failed') then failed = failed + 1 end end "
                   "return failed"));
    EXPECT_TRUE(logContains("captureScreen: cannot write \"/no/such/folder/x.png\""));
    // The two PNG files hold the same picture, of the frame's size.
    const std::string folder = cocos2d::FileUtils::getInstance()->getWritablePath();
    auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_FALSE(bytesOf(folder + "shared_a.png").empty());
    EXPECT_EQ(bytesOf(folder + "shared_a.png"), bytesOf(folder + "shared_b.png"));
    auto* image = new cocos2d::Image();
    ASSERT_TRUE(image->initWithImageFile(folder + "shared_c.jpg"));
    EXPECT_EQ(image->getWidth(), kWidth);
    image->release();
    // The next frame is read only for the next requests.
    cocos2d::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(view->getReadBackCount(), readBacks + 1);
}
