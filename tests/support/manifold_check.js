// Reads binary STL files into manifold-3d, which says whether each is a manifold solid and
// measures volumes and intersections. Vertices are merged only where their coordinates are
// exactly the same, as a welded STL writes them.
// Usage: node manifold_check.js MANIFOLD_DIR solid FILE.stl
//          prints "status NoError volume V genus G triangles T"
//        node manifold_check.js MANIFOLD_DIR intersect A.stl B.stl DZ
//          B moved DZ along Z; prints "volume A VA B VB intersection VI"
const fs = require('fs');
const path = require('path');

function readStl(file) {
  const bytes = fs.readFileSync(file);
  const count = bytes.readUInt32LE(80);
  if (bytes.length !== 84 + 50 * count) throw new Error(file + ' is not a binary STL');
  const index = new Map();
  const positions = [];
  const triangles = new Uint32Array(3 * count);
  for (let t = 0; t < count; ++t) {
    for (let corner = 0; corner < 3; ++corner) {
      const at = 84 + 50 * t + 12 + 12 * corner;
      const key = bytes.toString('hex', at, at + 12);
      let v = index.get(key);
      if (v === undefined) {
        v = positions.length / 3;
        index.set(key, v);
        positions.push(bytes.readFloatLE(at), bytes.readFloatLE(at + 4), bytes.readFloatLE(at + 8));
      }
      triangles[3 * t + corner] = v;
    }
  }
  return {vertProperties: new Float32Array(positions), triVerts: triangles, count};
}

(async () => {
  const module = await import(path.join(process.argv[2], 'node_modules', 'manifold-3d', 'manifold.js'));
  const wasm = await module.default();
  wasm.setup();
  const {Manifold, Mesh} = wasm;
  const load = (file) => {
    const data = readStl(file);
    const mesh = new Mesh({numProp: 3, vertProperties: data.vertProperties, triVerts: data.triVerts});
    return {solid: new Manifold(mesh), count: data.count};
  };
  const command = process.argv[3];
  if (command === 'solid') {
    const {solid, count} = load(process.argv[4]);
    console.log(`status ${solid.status()} volume ${solid.volume()} genus ${solid.genus()} triangles ${count}`);
  } else if (command === 'intersect') {
    const a = load(process.argv[4]).solid;
    const b = load(process.argv[5]).solid.translate([0, 0, Number(process.argv[6])]);
    const both = Manifold.intersection(a, b);
    console.log(`volume A ${a.volume()} B ${b.volume()} intersection ${both.volume()}`);
  } else {
    throw new Error('unknown command ' + command);
  }
})().catch((error) => {
  console.log('manifold failed: ' + error);
  process.exit(1);
});
