/*
 * Supplies the script gnuplot loads as its terminal, the sending half of a protocol whose
 * receiving half is GnuplotStreamDecoder: a change of opcode or field order here needs the same
 * change there. Callbacks such as move and put_text write one record line each, while dashtype,
 * layer, path and a few others only return a value. Output collects in a 64 KiB buffer and is
 * flushed where the host must see it: at the end of a plot, on reset, on SYNC and on a font
 * change.
 */
#include "platform/gnuplot/GnuplotForwarder.h"

// The options "300 200 240 120" give xmax 6000 and ymax 4000, 20 grid units to a pixel, and tics
// of floor(240 / 2.5) = 96. SYNC returns before any of this, leaving the sizes alone. set_font
// must flush before it reads: the host answers only once it has the F record, so an unflushed one
// would leave both sides waiting. Fill styles pack as kind + 16 * param, so SOLID at 50 is 1 + 800
// = 801. In images only alpha is scaled by 255; the colour parts pass unchanged.
const char* GnuplotForwarderScript() {
  return R"LUA(
local out = assert(io.open("/dev/fd/3", "wb"))
out:setvbuf("full", 65536)
local reply = nil
local fmt = string.format
local concat = table.concat

local function s(text) text = text or ""; return #text .. ":" .. text end
local function w(line) out:write(line, "\n") end
local function n(v) return fmt("%.17g", v) end

term.options = function(opt)
  if string.match(opt, "^%s*SYNC") then
    w("K")
    out:flush()
    return 1
  end
  local W, H, v, h = string.match(opt, "(%d+)%s+(%d+)%s+(%d+)%s+(%d+)")
  W, H, v, h = tonumber(W or 100), tonumber(H or 100), tonumber(v or 240), tonumber(h or 120)
  term.xmax = 20 * W
  term.ymax = 20 * H
  term.v_char = v
  term.h_char = h
  term.v_tic = math.floor(v / 2.5)
  term.h_tic = term.v_tic
  term.tscale = 20
  term.flags = 0xB04
  return 1
end
term.init = function() return 1 end
term.reset = function() out:flush(); return 1 end
term.graphics = function() w("G"); return 1 end
term.text = function() w("T"); out:flush(); return 1 end
term.move = function(x, y) w(fmt("M %d %d", x, y)); return 1 end
term.vector = function(x, y) w(fmt("V %d %d", x, y)); return 1 end
term.linetype = function(lt) w(fmt("L %d", lt)); return 1 end
term.dashtype = function() return 1 end
term.put_text = function(x, y, text) w(fmt("S %d %d ", x, y) .. s(text)); return 1 end
term.text_angle = function(a) w(fmt("A %d", a)); return 1 end
local justify = {left = 0, center = 1, right = 2}
term.justify_text = function(m) w(fmt("J %d", justify[m] or 0)); return 1 end
term.point = function(x, y, style) w(fmt("P %d %d %d", x, y, style)); return 1 end
term.arrow = function() return 0 end
term.set_font = function(font)
  w("F " .. s(font))
  out:flush()
  reply = reply or assert(io.open("/dev/fd/4", "rb"))
  local line = reply:read("l")
  local v, h = string.match(line or "", "(%d+) (%d+)")
  if v then
    term.v_char = tonumber(v)
    term.h_char = tonumber(h)
  end
  return 1
end
term.pointsize = function(size) w("Z " .. n(size)); return 1 end
local fills = {EMPTY = 0, SOLID = 1, PATTERN = 2, DEFAULT = 3, TRANSPARENT_SOLID = 4,
               TRANSPARENT_PATTERN = 5, OPAQUE = 1 + 100 * 16}
local function style(name, param)
  if name == "OPAQUE" then return fills.OPAQUE end
  return (fills[name] or 3) + 16 * (param or 0)
end
term.boxfill = function(name, param, x, y, width, height)
  w(fmt("B %d %d %d %d %d", style(name, param), x, y, width, height)); return 1
end
term.linewidth = function(width) w("W " .. n(width)); return 1 end
term.make_palette = function() return 0 end
term.previous_palette = function() return 1 end
local kinds = {LT = 1, RGBA = 3, FRAC = 5}
term.set_color = function(kind, lt, value, opacity, r, g, b)
  w(fmt("C %d %d ", kinds[kind] or 0, lt) .. n(r) .. " " .. n(g) .. " " .. n(b)); return 1
end
term.filled_polygon = function(name, param, corners)
  local parts = {fmt("Y %d %d", style(name, param), #corners)}
  for i = 1, #corners do parts[#parts + 1] = fmt("%d %d", corners[i][1], corners[i][2]) end
  w(concat(parts, " ")); return 1
end
term.image = function(m, nn, pixels, corners, mode)
  local rgba = mode == "RGBA"
  local parts = {fmt("I %d %d %d", m, nn, rgba and 1 or 0)}
  for i = 1, 4 do parts[#parts + 1] = fmt("%d %d", corners[i][1], corners[i][2]) end
  for i = 1, #pixels do
    local p = pixels[i]
    parts[#parts + 1] = fmt("%.6g %.6g %.6g", p[1], p[2], p[3])
    if rgba then parts[#parts + 1] = fmt("%.6g", (p[4] or 1) * 255) end
  end
  w(concat(parts, " ")); return 1
end
term.layer = function() return 1 end
term.path = function() return 1 end
term.boxed_text = function() return 1 end
)LUA";
}
