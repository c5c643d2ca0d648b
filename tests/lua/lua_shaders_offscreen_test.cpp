// Shaders from scripts, drawn: a sprite given a script's program shows what that program computes,
// and nodes sharing one program with states of their own each show their own uniform values. The
// frame is kept as "lua_shaders.png" in the build folder for a developer to look at.
#include "lua_offscreen_fixture.h"

namespace {

class LuaShadersOffscreenTest : public LuaOffscreenTest {
protected:
    void SetUp() override
    {
        LuaOffscreenTest::SetUp();
        // Without a view, no images are written and no scripts run; the test bodies' eval and
        // pixel checks depend on the fixture.
        if (!view) return;
        fixture::solidPng(dir, "white.png", 64, 64, {255, 255, 255, 255});
        // A checker of grey and white: a shader that only tints would keep its pattern.
        fixture::writePng(dir, "checker.png", 64, 64, [](int x, int y) {
            // The squares are 16 pixels wide, and the one at texel (0, 0) is dark; neighbours
            // alternate.
            const bool dark = ((x / 16) + (y / 16)) % 2 == 0;
            return dark ? fixture::RGBA{128, 128, 128, 255} : fixture::RGBA{255, 255, 255, 255};
        });
        // The three sources are Lua globals so that every test below can build programs from them.
        eval(R"(
            vertexSource = [[
                attribute vec4 a_position;
                attribute vec2 a_texCoord;
                attribute vec4 a_color;
                varying vec4 v_fragmentColor;
                varying vec2 v_texCoord;
                void main()
                {
                    gl_Position = CC_PMatrix * a_position;
                    v_fragmentColor = a_color;
                    v_texCoord = a_texCoord;
                }
            ]]
            -- Keeps only the red of the texture: white turns red.
            redSource = [[
                precision mediump float;
                varying vec4 v_fragmentColor;
                varying vec2 v_texCoord;
                void main()
                {
                    vec4 c = texture2D(CC_Texture0, v_texCoord);
                    gl_FragColor = vec4(c.r, 0.0, 0.0, c.a);
                }
            ]]
            -- The texture times a colour and a strength given by the script.
            tintSource = [[
                varying vec4 v_fragmentColor;
                varying vec2 v_texCoord;
                uniform vec4 u_tint;
                uniform float u_strength;
                void main()
                {
                    vec4 c = texture2D(CC_Texture0, v_texCoord);
                    gl_FragColor = vec4(c.rgb * u_tint.rgb * u_strength, c.a);
                }
            ]]
        )");
    }
};

} // namespace

TEST_F(LuaShadersOffscreenTest, ProgramsAndStatesDrawWhatTheScriptAsked)
{
    EXPECT_EQ("cc.GLProgram true cc.GLProgramState 2 2", eval(R"(
        -- The 3.2 way of building a program by hand.
        red = cc.GLProgram:new()
        red:initWithByteArrays(vertexSource, redSource)
        red:bindAttribLocation(cc.ATTRIBUTE_NAME_POSITION, cc.VERTEX_ATTRIB_POSITION)
        red:bindAttribLocation(cc.ATTRIBUTE_NAME_COLOR, cc.VERTEX_ATTRIB_COLOR)
        red:bindAttribLocation(cc.ATTRIBUTE_NAME_TEX_COORD, cc.VERTEX_ATTRIB_TEX_COORD)
        local linked = red:link()
        red:updateUniforms()
        local a = cc.Sprite:create('white.png')
        a:setPosition(300, 500)
        a:setGLProgram(red)
        scene:addChild(a)

        tint = cc.GLProgram:createWithByteArrays(vertexSource, tintSource)
        cc.ShaderCache:getInstance():addGLProgram(tint, 'TintShader')
        local blue = cc.GLProgramState:create(tint)
        blue:setUniformVec4('u_tint', {x = 0, y = 0, z = 1, w = 1})
        blue:setUniformFloat('u_strength', 1)
        local b = cc.Sprite:create('white.png')
        b:setPosition(500, 500)
        b:setGLProgramState(blue)
        scene:addChild(b)

        -- Same program, a state of its own: green at half strength.
        local green = cc.GLProgramState:create(cc.ShaderCache:getInstance():getGLProgram('TintShader'))
        green:setUniformVec4('u_tint', {x = 0, y = 1, z = 0, w = 1})
        green:setUniformFloat('u_strength', 0.5)
        local c = cc.Sprite:create('white.png')
        c:setPosition(700, 500)
        c:setGLProgramState(green)
        scene:addChild(c)

        -- A checker through the shared state of the program: its pattern stays, in yellow.
        local shared = cc.GLProgramState:getOrCreateWithGLProgram(tint)
        shared:setUniformVec4('u_tint', {x = 1, y = 1, z = 0, w = 1})
        shared:setUniformFloat('u_strength', 1)
        local d = cc.Sprite:create('checker.png')
        d:setPosition(900, 500)
        d:setGLProgram(tint)
        scene:addChild(d)

        -- A plain sprite next to them keeps the engine's own program.
        local e = cc.Sprite:create('white.png')
        e:setPosition(500, 300)
        scene:addChild(e)
        return tolua.type(red) .. ' ' .. tostring(linked) .. ' ' .. tolua.type(b:getGLProgramState()) .. ' ' ..
            blue:getUniformCount() .. ' ' .. blue:getVertexAttribCount())"));
    screenshot("lua_shaders.png");
    // The red shader on a white texture gives pure red.
    EXPECT_TRUE(near(300, 500, 255, 0, 0));
    EXPECT_TRUE(near(500, 500, 0, 0, 255));
    // The green tint at strength 0.5 gives 255 * 0.5 = 127.5, read as 128.
    EXPECT_TRUE(near(700, 500, 0, 128, 0));
    // d was given only the program, so it draws with the shared state that was set to yellow. The
    // 64-pixel sprite spans x 868 to 932; x 876 falls in its first 16-pixel column (grey times
    // yellow gives 128, 128, 0), and x 892 in the second (white).
    EXPECT_TRUE(near(900 - 24, 500 + 24, 128, 128, 0));  // a grey square of the checker
    EXPECT_TRUE(near(900 - 8, 500 + 24, 255, 255, 0));   // the white one beside it
    // e keeps the engine's program, so it stays white.
    EXPECT_TRUE(near(500, 300, 255, 255, 255));
    // Nothing but black around them.
    EXPECT_TRUE(near(400, 400, 0, 0, 0));
}

TEST_F(LuaShadersOffscreenTest, ASecondTextureReachesItsUniform)
{
    // A white texel times the green mask gives pure green.
    fixture::solidPng(dir, "mask.png", 8, 8, {0, 255, 0, 255});
    eval(R"(
        local source = [[
            varying vec2 v_texCoord;
            uniform sampler2D u_mask;
            void main()
            {
                gl_FragColor = texture2D(CC_Texture0, v_texCoord) * texture2D(u_mask, v_texCoord);
            }
        ]]
        local program = cc.GLProgram:createWithByteArrays(vertexSource, source)
        local state = cc.GLProgramState:getOrCreateWithGLProgram(program)
        state:setUniformTexture('u_mask', cc.Director:getInstance():getTextureCache():addImage('mask.png'))
        local masked = cc.Sprite:create('white.png')
        masked:setPosition(400, 400)
        masked:setGLProgramState(state)
        scene:addChild(masked)
        -- Drawn after it, with the engine's program: its own texture is on unit 0 again.
        local plain = cc.Sprite:create('white.png')
        plain:setPosition(600, 400)
        scene:addChild(plain)
    )");
    screenshot("lua_shaders_texture.png");
    EXPECT_TRUE(near(400, 400, 0, 255, 0));
    EXPECT_TRUE(near(600, 400, 255, 255, 255));
}

TEST_F(LuaShadersOffscreenTest, WrongUniformsAreRefusedOrReported)
{
    // A uniform the program does not have is reported in the log, not refused.
    eval(R"(
        state = cc.GLProgramState:create(cc.GLProgram:createWithByteArrays(vertexSource, tintSource))
        state:setUniformFloat('u_missing', 1)
    )");
    EXPECT_TRUE(logContains("Uniform not found: u_missing"));
    EXPECT_NE(std::string::npos,
              rejectionOf("state:setUniformVec4('u_tint', 3)").find("cc.GLProgramState:setUniformVec4"));
    // A mat4 needs 16 numbers, and a table of two is refused.
    EXPECT_NE(std::string::npos, rejectionOf("state:setUniformMat4('u_tint', {1, 2})").find("16 numbers"));
    EXPECT_NE(std::string::npos, rejectionOf("state:setUniformTexture('u_tint', 'x')").find("cc.Texture2D"));
    // A source that does not compile gives no program, and the log says why.
    EXPECT_EQ("nil", eval("return tostring(cc.GLProgram:createWithByteArrays(vertexSource, 'void main() { oops }'))"));
    EXPECT_TRUE(logContains("failed to compile fragment shader"));
    // The cache's names for its built-in programs.
    EXPECT_EQ("cc.GLProgram cc.GLProgramState", eval(R"(
        local p = cc.ShaderCache:getInstance():getGLProgram(cc.SHADER_POSITION_TEXTURE_COLOR_NO_MVP)
        return tolua.type(p) .. ' ' .. tolua.type(cc.GLProgramState:getOrCreateWithGLProgramName(cc.SHADER_POSITION_COLOR)))"));
}

// The array forms of a program's uniform setters, read back from GL: each passes its numbers to a
// uniform of its own type (floats or ints, vectors or matrices), and a table short of the count
// is refused with the uniform left as it was.
TEST_F(LuaShadersOffscreenTest, UniformArraysReachTheirUniforms)
{
    // The shader adds one component of every uniform to the output, so none is left unused and
    // every uniform keeps a location that getUniformLocation can find.
    eval(R"(
        program = cc.GLProgram:createWithByteArrays(vertexSource, [[
            precision mediump float;
            uniform vec2 u_v2; uniform vec3 u_v3; uniform vec4 u_v4; uniform float u_f1;
            uniform ivec2 u_i2; uniform ivec3 u_i3; uniform ivec4 u_i4;
            uniform mat2 u_m2; uniform mat3 u_m3; uniform mat4 u_m4;
            void main()
            {
                float sum = u_f1 + u_v2.y + u_v3.z + u_v4.w + float(u_i2.y + u_i3.z + u_i4.w);
                sum += u_m2[1][1] + u_m3[2][2] + u_m4[3][3];
                gl_FragColor = vec4(sum, 0.0, 0.0, 1.0);
            }
        ]])
        program:link()
        program:updateUniforms()
        program:use()
        function readBack(name)
            return table.concat(gl._getUniform(program:getProgram(), program:getUniformLocation(name)), ' ')
        end
    )");
    struct Case {
        const char* call;
        const char* uniform;
        const char* values;
    };
    const Case cases[] = {
        {"setUniformLocationWith1fv", "u_f1", "{0.5}"},
        {"setUniformLocationWith2fv", "u_v2", "{1.5, 2.5}"},
        {"setUniformLocationWith3fv", "u_v3", "{1, 2, 3}"},
        {"setUniformLocationWith4fv", "u_v4", "{1, 2, 3, 4}"},
        {"setUniformLocationWith2iv", "u_i2", "{5, 6}"},
        {"setUniformLocationWith3iv", "u_i3", "{5, 6, 7}"},
        {"setUniformLocationWith4iv", "u_i4", "{5, 6, 7, 8}"},
        {"setUniformLocationWithMatrix2fv", "u_m2", "{1, 2, 3, 4}"},
        {"setUniformLocationWithMatrix3fv", "u_m3", "{1, 2, 3, 4, 5, 6, 7, 8, 9}"},
        {"setUniformLocationWithMatrix4fv", "u_m4", "{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}"},
    };
    for (const Case& c : cases) {
        // Each call passes the location, the values table and a count of 1.
        const std::string set = std::string("program:") + c.call + "(program:getUniformLocation('" + c.uniform + "'), ";
        eval(set + c.values + ", 1)");
        // The expected text is formatted by Lua itself, so 1.5 and 1 read back in the same form,
        // "1.5" and "1".
        const std::string expected = eval(std::string("return table.concat(") + c.values + ", ' ')");
        EXPECT_EQ(expected, eval(std::string("return readBack('") + c.uniform + "')")) << c.call;
        // A table short of the count.
        EXPECT_NE(std::string::npos, rejectionOf(set + "{}, 1)").find("enough for the count")) << c.call;
        // The value read back after the refusal still equals the one set before it.
        EXPECT_EQ(expected, eval(std::string("return readBack('") + c.uniform + "')")) << c.call;
    }
}
