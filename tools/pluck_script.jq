# Turns a state dump of a grown flower into an input script that drags every petal off
# in ring order (outer rings are drawn deeper, so ring 0 comes first). For each petal:
# press on its blade while the flower is at rest, drag outwards past the fading stretch,
# let go, and wait 30 frames for the fade and the spring. A second sweep catches any
# petal a neighbour's press took the place of.
# Arguments: --argjson len {sprite: length from root to tip}, --argjson start <frame>.
[.instances[] | select(.kind == "o_petal")] | sort_by(-.depth) as $petals
| [range(0; 2)] | map($petals) | add
| to_entries[]
| (.key * 30 + $start) as $f | .value as $p
| ($p.image_angle * 3.141592653589793 / 180) as $a
| ($len[$p.sprite] * 0.6) as $d
| ($p.x + ($a | cos) * $d) as $x | ($p.y - ($a | sin) * $d) as $y
| "\($f) down \($x) \($y)",
  (range(1; 9) as $k | "\($f + $k) move \($x + ($a | cos) * 30 * $k) \($y - ($a | sin) * 30 * $k)"),
  "\($f + 9) up"
